#pragma once

#include "app/media/transcode/transcode_estimate.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The analysed files under the Analysis header, most to save first: name,
// size now and after, the planned profile, and a "Convert…" action per video.
class ConversionCandidateRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownRows = 200;

    // `stateOf` gives a file's state in the transcode queue ("Queued"), if any.
    ConversionCandidateRows(const std::vector<TranscodeEstimate>& candidates,
                            std::function<void(const TranscodeEstimate&)> convert,
                            const std::function<std::optional<QString>(const QString& path)>& stateOf,
                            QWidget* parent = nullptr);
};

// "4.00 GB → 2.10 GB (−47%)", with "measured" when test encodes back it.
QString candidateSizeLine(const TranscodeEstimate& estimate);

}  // namespace vlx
