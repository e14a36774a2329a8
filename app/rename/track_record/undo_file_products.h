#pragma once

// Undo of the changes that made or rewrote files from a file: subtitle timing
// changes and replacements, rescued subtitles, conversions and photo
// conversions. Every file removed goes to the trash, every move goes through
// the safe file layer, and nothing is written over a file that changed since.

#include "app/db/tables/track_record_audit_log.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LaterChangesIndex;
class LibraryDatabase;

// Whether undoing an entry of this type is one of the undos below.
bool undoesAFileProduct(const TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

// Undoes one such entry; `all` are the entries of the run (a conversion's
// partner entries are marked undone with it). None when it was put back,
// otherwise the sentence for the user. Blocking.
std::optional<QString> undoFileProduct(LibraryDatabase& database, const LaterChangesIndex& laterChanges,
                                       TrackRecordEntry& entry, const std::vector<TrackRecordEntry>& all);

}  // namespace vlx
