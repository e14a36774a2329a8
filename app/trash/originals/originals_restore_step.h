#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The Track Record source of a restore of a preserved copy.
QString originalsRestoreSource();

// What the move of a preserved copy back to its place journals: its row, the
// feature that kept it and the file that stepped aside for it.
struct OriginalRestoreFacts {
    qint64 rowId = 0;
    QString sourceFeature;
    std::optional<QString> aside;
};
QString originalRestoreStepDetails(const OriginalRestoreFacts& facts);
std::optional<OriginalRestoreFacts> originalRestoreFactsOf(const std::optional<QString>& stepDetails);
// The details of a set-aside file's way back when the copy could not come in.
QString putBackStepDetails();

// The details of an original's move to where it is kept while `replacement`,
// a finished file still under a name of the program's, is to take its place.
QString archivedForReplacementStepDetails(const QString& replacement);
// Whether a step's details are those of such a move.
bool archivedForReplacement(const std::optional<QString>& stepDetails);

// How steps that leave nothing in the Track Record are closed: a file set
// aside and its way back.
FileChangeRecord unrecordedChange();

// The "move" entry of a copy put back from `preservedPath` at `originalPath`.
TrackRecordEntry originalRestoreEntry(const QString& preservedPath, const QString& originalPath, const QString& batchId,
                                      const QDateTime& changedAt, bool recovered);

// At start-up, settles a restore step a kill cut off once the disk shows it
// done. A copy back in its place is recorded as the restore would have (the
// file set aside for it goes to the trash, the row goes); a file set aside
// whose copy never came gets its place back, or goes to the trash when its
// place is taken. An original moved away for a replacement that never took
// its place (the replacement still under its own name) is moved back, and
// nothing is recorded; one whose way back cannot be taken is recorded as the
// move it is. Nothing for a step of another kind. Blocking.
std::optional<DbResult<void>> recordRecoveredOriginalsStep(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
