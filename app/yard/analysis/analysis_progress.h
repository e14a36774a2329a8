#pragma once

#include <QString>

#include <functional>

namespace vlx {

// Takes one short stage text ("TVDB series search", "Reading the file…") for
// the Switching Yard's busy indicator while an item is analysed. The analysis
// runs on a worker thread, so a receiver that touches widgets must post.
using AnalysisProgress = std::function<void(const QString& stage)>;

// Passes the stage on when someone listens.
inline void reportStage(const AnalysisProgress& progress, const QString& stage) {
    if (progress) progress(stage);
}

}  // namespace vlx
