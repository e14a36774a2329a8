#pragma once

#include <QString>

namespace vlx {

// Whether a Track Record change type moved a file to another folder: by hand
// ("move"), from a watch folder ("watchfolder_move") or in a pipeline
// ("pipeline_move").
inline bool isMoveType(const QString& changeType) {
    return changeType == u"move" || changeType == u"pipeline_move" || changeType == u"watchfolder_move";
}

}  // namespace vlx
