#pragma once

// Undo of the changes that touch only the library, never a file: a show
// merge, a chosen title and films moved to the TV episodes.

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

// Puts the films a move to TV took back in Movies as they were and takes the
// episode rows it made away, except for films whose episode changed since;
// marks the entry undone once a film is back. One transaction. None when
// every film came back, otherwise the sentences for the user. Blocking.
std::optional<QString> undoFilmToTv(LibraryDatabase& database, TrackRecordEntry& entry);

}  // namespace vlx
