#include "app/trash/trash_step_recovery.h"

#include "app/core/file_io.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/recovery/subtitle_rescue_recovery.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

// A trashed file whose step holds no usable origin could never be restored:
// it goes back where it was.
DbResult<void> moveBackWithoutOrigin(LibraryDatabase& database, const FileOpJournalEntry& step) {
    JournalledFileOp back(database, FileChangeOrigin{step.recordSource, step.batchId, step.itemId});
    const RenameResult moved = back.rename(kFileOpRename, step.targetPath, step.sourcePath);
    if (moved.outcome != RenameOutcome::Done)
        return dbFailure(DbError::Kind::Failed, QStringLiteral("\"%1\" has no known origin and could not go back (%2)")
                                                    .arg(step.targetPath, moved.message));
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    record.also = [](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return {};
    };
    if (auto closed = back.record(record); !closed) return closed;
    return markFileOpsAborted(database, {step.id});
}

// A kill while the note was written left its temporary file beside it, of
// no use now that the note is there.
void removeNoteTemporaries(const QString& note) {
    const QFileInfo info(note);
    const QStringList names =
        QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isAtomicWriteTemporaryOf(name, info.fileName())) continue;
        const QString temporary = info.absolutePath() + QLatin1Char('/') + name;
        if (const RemovalResult removed = removeFile(temporary); removed.outcome == RemovalOutcome::Failed)
            qWarning().noquote() << "Recovery: the note's temporary file" << temporary << "stayed:" << removed.message;
    }
}

DbResult<void> recordRecoveredTrashMove(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const std::optional<TrashMoveFacts> facts = trashMoveFactsOf(step.details);
    if (!facts) return moveBackWithoutOrigin(database, step);
    // The note is written before the entry: a file in the trash always has
    // its origin on the disk once its step is closed.
    if (auto written = writeMissingTrashNote(step); !written) return written;
    const bool withEntry = facts->entryDetails.is_object();
    TrackRecordEntry entry = trashMoveEntry(originalPathInNote(facts->note), step.targetPath, step.recordSource,
                                            step.createdAt, step.batchId, recoveredTrashDetails(facts->entryDetails));
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (withEntry) {
                if (auto saved = saveTrackRecordEntry(session, entry); !saved)
                    return tl::make_unexpected(saved.error());
                // The row the entry keeps left the library with the file.
                const auto row = facts->entryDetails.find("libraryRow");
                if (row != facts->entryDetails.end()) {
                    if (auto removed = TrashedLibraryRow::removeIn(session, *row); !removed) return removed;
                }
            }
            if (facts->keptBy) {
                if (auto pointed = pointKeepingEntryIn(session, *facts->keptBy, step.targetPath); !pointed)
                    return pointed;
            }
            return markFileOpsDone(session, {step.id});
        });
    });
}

// The note of a trashed file that has left the trash, removed while nothing
// holds the file's name: another file trashed since under the same name owns
// the note now.
void removeNoteOfLeftFile(const QString& trashedPath) {
    if (fileIdentity(trashedPath)) return;
    const RemovalResult removed = removeFile(trashedPath + kTrashSidecarSuffix);
    if (removed.outcome == RemovalOutcome::Failed)
        qWarning().noquote() << "Recovery: the trash note of" << trashedPath << "stayed:" << removed.message;
}

DbResult<void> recordRecoveredTrashRestore(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const TrashRestoreFacts facts =
        trashRestoreFactsOf(step.details).value_or(TrashRestoreFacts{nlohmann::ordered_json::object(), std::nullopt});
    // The file is back: a note left in the trash would point at nothing. Only
    // while its name is free: a file trashed since under that name owns it.
    removeNoteOfLeftFile(step.sourcePath);
    const bool withEntry = facts.entryDetails.is_object();
    TrackRecordEntry entry =
        trashRestoreEntry(step.sourcePath, step.targetPath, step.createdAt, recoveredTrashDetails(facts.entryDetails));
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (withEntry) {
                if (auto saved = saveTrackRecordEntry(session, entry); !saved)
                    return tl::make_unexpected(saved.error());
            }
            if (facts.trashEntryDetails) {
                // As in the restore itself, a row that cannot come back leaves the restore recorded.
                auto row = session.transaction([&]() -> DbResult<bool> {
                    return TrashedLibraryRow::restoreIn(session, *facts.trashEntryDetails, step.targetPath);
                });
                if (!row) qWarning().noquote() << "Recovery: library row not restored for" << step.targetPath;
            }
            return markFileOpsDone(session, {step.id});
        });
    });
}

// A file removed for good: its note goes after it, and the row it named
// leaves the library as the step closes.
DbResult<void> recordRecoveredDelete(LibraryDatabase& database, const FileOpJournalEntry& step) {
    const DeleteStepFacts facts = deleteStepFactsOf(step.details);
    if (facts.inTrash) removeNoteOfLeftFile(step.sourcePath);
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto removed = TrashedLibraryRow::removeIn(session, facts.libraryRow); !removed) return removed;
            return markFileOpsDone(session, {step.id});
        });
    });
}

}  // namespace

void finishCutOffDisposal(const FileOpJournalEntry& step) {
    const std::optional<TrashMoveFacts> trashed =
        step.op == kFileOpTrash ? trashMoveFactsOf(step.details) : std::nullopt;
    const bool marked = (step.op == kFileOpDelete && deleteStepFactsOf(step.details).finishAfterKill) ||
                        (trashed && trashed->finishAfterKill);
    const std::optional<FileIdentity> journalled = journalledSource(step);
    if (!marked || !journalled) return;
    const std::optional<FileRecordFacts> now = fileRecordFacts(step.sourcePath);
    if (!now || now->identity != *journalled || (step.sourceSize && now->size != *step.sourceSize)) return;
    if (step.op == kFileOpDelete) {
        const RemovalResult removed = removeFile(step.sourcePath);
        if (removed.outcome != RemovalOutcome::Removed)
            qWarning().noquote() << "Recovery: could not delete" << step.sourcePath << ":" << removed.message;
        return;
    }
    const RenameResult moved = renameNoReplace(step.sourcePath, step.targetPath);
    if (moved.outcome != RenameOutcome::Done)
        qWarning().noquote() << "Recovery: could not move" << step.sourcePath << "to the trash:" << moved.message;
}

DbResult<void> writeMissingTrashNote(const FileOpJournalEntry& step) {
    const std::optional<TrashMoveFacts> facts = trashMoveFactsOf(step.details);
    const QString note = step.targetPath + kTrashSidecarSuffix;
    if (!facts) return {};
    if (!fileIdentity(note)) {
        if (auto written = writeFileAtomically(note, trashNoteText(facts->note)); !written)
            return dbFailure(
                DbError::Kind::Failed,
                QStringLiteral("the note of \"%1\" could not be written (%2)").arg(step.targetPath, written.error()));
    }
    // A kill while the note was written leaves its temporary beside it.
    removeNoteTemporaries(note);
    return {};
}

std::optional<RemovalStepFate> removalStepFate(const FileOpJournalEntry& step) {
    if (step.op != kFileOpDelete) return std::nullopt;
    // Nothing was there when the step was written down: nothing was removed.
    const std::optional<FileIdentity> journalled = journalledSource(step);
    if (!journalled) return RemovalStepFate::NotRemoved;
    const std::optional<FileRecordFacts> now = fileRecordFacts(step.sourcePath);
    // A removed file's inode is soon given to the next file made: one of
    // another size at the name is a new file, not the journalled one.
    const bool journalledFile =
        now && now->identity == *journalled && (!step.sourceSize || now->size == *step.sourceSize);
    return journalledFile ? RemovalStepFate::NotRemoved : RemovalStepFate::Removed;
}

std::optional<DbResult<void>> recordRecoveredTrashStep(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op == kFileOpTrash) return recordRecoveredTrashMove(database, step);
    if (step.op == kFileOpTrashRestore) return recordRecoveredTrashRestore(database, step);
    if (step.op == kFileOpDelete) return recordRecoveredDelete(database, step);
    if (auto originals = recordRecoveredOriginalsStep(database, step)) return originals;
    return recordRecoveredSubtitleRescue(database, step);
}

}  // namespace vlx
