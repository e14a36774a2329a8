#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// Whether undo of this change type puts library rows back (the fixes of
// app/browse/fix_match/fix_match_service.h) rather than a file.
bool isMatchChangeType(const QString& changeType);

// Puts the rows of one fix back, in one transaction, and marks the entry
// undone. A row changed since the fix keeps its change; for a fix that moved
// rows between tables nothing is put back unless every row it added is still
// as it wrote it. None when everything was put back, otherwise the sentence
// for the user (the entry stays active when nothing could be put back).
// Blocking: worker thread.
std::optional<QString> undoMatchChange(LibraryDatabase& database, TrackRecordEntry& entry, const QDateTime& now);

// After the file of a "Move to show" entry went back: the episode row takes
// its earlier show and identity again where it still holds what the move
// wrote, and folders the move made are removed when they are empty. None when
// all of it was put back, otherwise the sentence for the user. Entries of
// other moves are left alone. Blocking: worker thread.
std::optional<QString> undoMoveToShowRows(LibraryDatabase& database, const TrackRecordEntry& entry);

}  // namespace vlx
