#pragma once

#include "app/trash/duplicates/duplicate_delete_run.h"  // SubtitleRescueOutcome

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;
class RenameProvider;

// Saves `tracks` of `source` beside `besideFile` through
// SubtitleRescueService, one outcome per track in their order. Blocking.
std::vector<SubtitleRescueOutcome> rescueDuplicateSubtitles(LibraryDatabase& database,
                                                            const std::optional<QString>& ffmpeg,
                                                            const QString& source, const QString& besideFile,
                                                            const TrackInventory& tracks, std::stop_token stop);

// Makes the duplicates' delete runs save subtitle tracks through
// SubtitleRescueService (free sidecar names, one FFmpeg read, time limit).
// Fill once the rename area is made; clear before it goes. `database` is
// asked at each save, so it may be bound after the fill.
void fillDuplicateSubtitleRescue(RenameProvider& rename, std::function<LibraryDatabase&()> database);
void clearDuplicateSubtitleRescue(RenameProvider& rename);

}  // namespace vlx
