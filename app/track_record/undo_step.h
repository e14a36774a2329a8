#pragma once

#include "app/db/db_error.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The journal step of an undo that moves the file of `entry` from `current`
// back to `target`: a move (it may cross volumes) that names the entry it
// puts back, so that a step cut off by a crash settles as that undo.
FileOpIntent undoStepIntent(const TrackRecordEntry& entry, const QString& current, const QString& target);
// The same as the origin and details of the move's step in a JournalledFileOp.
FileChangeOrigin undoStepOrigin(const TrackRecordEntry& entry);
QString undoStepDetails(const TrackRecordEntry& entry);
QString undoStepDetails(qint64 entryId);
// The details of an undo's step that puts back several entries at once (a
// rewrite that undoes a subtitle's changes), the first one named as above.
QString undoStepDetails(const std::vector<qint64>& entryIds);

// How a JournalledFileOp records an undo's move, as `recordUndoStep` does:
// the library rows follow, the entry is marked undone (unless it already is)
// and no new entry is written.
FileChangeRecord undoStepRecord(qint64 entryId);

// The Track Record entry a journalled step puts back; none for any other step.
std::optional<qint64> entryUndoneBy(const std::optional<QString>& stepDetails);

// Every entry the step's details name as put back; none for any other step.
std::vector<qint64> entriesUndoneBy(const std::optional<QString>& stepDetails);

// How a rewrite that undoes `entryIds` records itself: they are marked
// undone (those already undone keep their time), no entry is written, no
// library row moves.
FileChangeRecord undoRewriteRecord(std::vector<qint64> entryIds);

// Closes a rewrite's step that the disk shows done, marking the entries an
// undo's rewrite names undone with it, in one transaction.
DbResult<void> closeRecoveredRewrite(LibraryDatabase& database, const FileOpJournalEntry& step);

// Marks the entry undone at `when`, unless it already is: the time of the
// first undo stands.
DbResult<void> markEntryReverted(DbSession& session, qint64 entryId, const QDateTime& when);

// After the move of an undo step: the library rows follow the file, the
// entries that named a file it copied to another volume get its new stamp,
// the entry is marked undone (unless it already is) and the step is closed,
// all in one transaction.
DbResult<void> recordUndoStep(LibraryDatabase& database, qint64 entryId, const FileOpJournalEntry& step);

}  // namespace vlx
