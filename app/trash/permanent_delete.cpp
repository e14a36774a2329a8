/*
 * Runs one delete through a JournalledFileOp in a fixed order: take() does the removal, the note
 * follows, and record() comes last. Until the file is gone a failure returns early with the
 * reason. After that the result stays Removed, and later failures are only logged or shown by
 * `recorded`.
 */
#include "app/trash/permanent_delete.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/crash_points.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"

#include <QDebug>

namespace vlx {

PermanentDeleteResult deleteForGood(LibraryDatabase& database, const QString& path, const DeleteStepFacts& facts,
                                    const FileChangeOrigin& origin) {
    JournalledFileOp change(database, origin);
    // Starts as Failed, so a step that ends before the removal ran does not look like a success.
    PermanentDeleteResult result{RemovalResult{RemovalOutcome::Failed, 0, {}}, true};
    const bool removed = change.take(kFileOpDelete, path, path, deleteStepDetails(facts), [&] {
        result.removal = removeFile(path);
        // Only Removed lets the step go on. Absent and NotAFile also return early but keep their
        // own outcome, which deleteFromTrash tells apart.
        return result.removal.outcome == RemovalOutcome::Removed;
    });
    if (!removed) {
        if (change.journalError()) result.removal.message = *change.journalError();
        return result;
    }
    crashPoint("delete-after-remove");
    // The note goes after its file: a kill between them leaves the step to
    // take the note, never a trashed file without its origin.
    if (facts.inTrash) {
        const RemovalResult note = removeFile(path + kTrashSidecarSuffix);
        if (note.outcome == RemovalOutcome::Failed)
            qWarning().noquote() << "TrashService: the note of" << path << "stayed:" << note.message;
    }
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        // Drops the entries handed in, so this record adds none and only takes out the library
        // row.
        entries.clear();
        return TrashedLibraryRow::removeIn(session, facts.libraryRow);
    };
    if (auto saved = change.record(record); !saved) {
        // The step stays open: the next start writes its records.
        qWarning().noquote() << "TrashService: the delete of" << path
                             << "is not recorded yet:" << saved.error().message;
        result.recorded = false;
    }
    return result;
}

}  // namespace vlx
