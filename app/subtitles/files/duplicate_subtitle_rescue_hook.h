#pragma once

#include <functional>

namespace vlx {

class LibraryDatabase;
class RenameProvider;

// Makes the duplicates' delete runs save subtitle tracks through
// SubtitleRescueService (free sidecar names, one FFmpeg read, time limit).
// Fill once the rename area is made; clear before it goes. `database` is
// asked at each save, so it may be bound after the fill.
void fillDuplicateSubtitleRescue(RenameProvider& rename, std::function<LibraryDatabase&()> database);
void clearDuplicateSubtitleRescue(RenameProvider& rename);

}  // namespace vlx
