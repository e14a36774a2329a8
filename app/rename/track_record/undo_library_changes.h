#pragma once

// Undo of the changes that touch only the library, never a file: a show
// merge and a chosen title.

#include "app/db/tables/track_record_audit_log.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// Gives the episodes a merge changed their earlier show names and matches
// back, except on rows changed since, and brings back the chosen names the
// merge dropped; marks the entry undone. One transaction. None when it was
// put back, otherwise the sentence for the user: a merge undone whose
// dropped names could not all come back (taken since) is marked undone and
// still says which stayed off. Blocking.
std::optional<QString> undoShowMerge(LibraryDatabase& database, TrackRecordEntry& entry);

// Puts the chosen title before the change back (or removes the one the change
// set), unless it was changed again since or another item holds that name
// now; marks the entry undone. None when it was put back, otherwise the
// sentence for the user. Blocking.
std::optional<QString> undoTitleOverride(LibraryDatabase& database, TrackRecordEntry& entry);

}  // namespace vlx
