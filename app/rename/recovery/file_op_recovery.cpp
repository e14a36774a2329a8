#include "app/rename/recovery/file_op_recovery.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/interrupted_steps.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/rename/batch/rename_records.h"
#include "app/rename/folder_rename/folder_rename_record.h"
#include "app/rename/sidecars/sidecar_moves.h"
#include "app/rename/track_record/undo_step.h"
#include "app/rename/trash/trash_step_recovery.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>
#include <QSet>

namespace vlx {

namespace {

enum class Settled { Completed, RolledBack, Unresolved };

struct Verdict {
    Settled settled;
    QString message;  // for Unresolved
};

std::optional<FileIdentity> journalledIdentity(const FileOpJournalEntry& step) {
    if (!step.sourceDevice || !step.sourceInode) return std::nullopt;
    return FileIdentity{static_cast<dev_t>(*step.sourceDevice), static_cast<ino_t>(*step.sourceInode)};
}

bool onlyLetterCaseDiffers(const QString& a, const QString& b) {
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0;
}

Verdict unresolved(const FileOpJournalEntry& step, const QString& why) {
    return {Settled::Unresolved, QStringLiteral("\"%1\" (to be renamed to \"%2\"): %3")
                                     .arg(step.sourcePath, QFileInfo(step.targetPath).fileName(), why)};
}

// Looks at the disk and finishes or undoes what the step left half done.
Verdict settleOnDisk(const FileOpJournalEntry& step) {
    const QString& source = step.sourcePath;
    const QString& target = step.targetPath;
    const auto recorded = journalledIdentity(step);
    const auto atSource = fileIdentity(source);
    const auto atTarget = fileIdentity(target);

    if (!recorded) return {Settled::RolledBack, {}};  // nothing was there to move when the intent was written
    if (atSource && !atTarget) return {Settled::RolledBack, {}};
    if (!atSource && atTarget) {
        // The file itself, or its copy on another volume.
        if (atTarget == recorded || atTarget->device != recorded->device) return {Settled::Completed, {}};
        return unresolved(step, QStringLiteral("it is no longer there, and another file has the new name."));
    }
    if (atSource && atTarget) {
        if (atSource == atTarget) {
            // A rename cut off between its link and its unlink.
            if (removeExtraName(source, target)) return {Settled::Completed, {}};
            // A folder that ignores case: one entry under both spellings.
            if (onlyLetterCaseDiffers(source, target)) {
                const QFileInfo spelled(target);
                const bool kept = folderListsExactly(spelled.absolutePath(), spelled.fileName());
                return {kept ? Settled::Completed : Settled::RolledBack, {}};
            }
            return unresolved(step, QStringLiteral("the file has both names and the old one could not be removed."));
        }
        if (atSource == recorded && atTarget->device != recorded->device &&
            removeSourceOfFinishedCopy(source, target)) {
            return {Settled::Completed, {}};
        }
        // Another file took the name: the step never happened.
        return {Settled::RolledBack, {}};
    }
    // At neither name: a case change may have stopped between its two steps.
    if (const auto temporary = findCaseChangeTemporary(target, *recorded)) {
        if (renameNoReplace(*temporary, target).outcome == RenameOutcome::Done) return {Settled::Completed, {}};
        if (renameNoReplace(*temporary, source).outcome == RenameOutcome::Done) return {Settled::RolledBack, {}};
        return unresolved(step, QStringLiteral("it was left as \"%1\".").arg(*temporary));
    }
    return unresolved(step, QStringLiteral("the file is at neither name."));
}

std::optional<QString> recoveredDetails(const std::optional<QString>& details) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (details) {
        const auto parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
        if (parsed.is_object()) object = parsed;
    }
    object["recovered"] = true;
    return QString::fromStdString(object.dump());
}

// The sidecars of a recovered video rename follow it now, each journalled
// like any other step.
QList<qint64> moveSidecarsOf(LibraryDatabase& database, const FileOpJournalEntry& step, bool subtitlesFollow,
                             std::vector<TrackRecordEntry>& entries) {
    QList<qint64> journalled;
    QHash<QString, qint64> idsByFrom;
    const QString details = QString::fromStdString(
        nlohmann::ordered_json{{"sidecarOf", step.targetPath.toStdString()}, {"recovered", true}}.dump());
    const auto beforeMove = [&](const QString& from, const QString& to) {
        const FileOpIntent intent{
            QString(kFileOpSidecar), from, to, step.recordSource, step.batchId, step.itemId, details};
        const auto id = journalFileOpIntent(database, intent);
        if (!id) return false;
        idsByFrom.insert(from, *id);
        return true;
    };
    const SidecarResult result = moveSidecarsWithVideo(step.sourcePath, step.targetPath, subtitlesFollow, beforeMove);
    for (const SidecarMove& move : result.moved) {
        entries.push_back(
            renameTrackRecordEntry(move.from, move.to, step.recordSource, step.createdAt, step.batchId, details));
        journalled << idsByFrom.take(move.from);
    }
    // What did not move never happened.
    if (!idsByFrom.isEmpty()) (void)markFileOpsAborted(database, idsByFrom.values());
    return journalled;
}

DbResult<void> recordCompleted(LibraryDatabase& database, const FileOpJournalEntry& step, bool subtitlesFollow) {
    if (auto trash = recordRecoveredTrashStep(database, step)) return *trash;
    // A renamed folder takes the rows of everything inside it along.
    if (step.op == kFileOpFolder) return recordRecoveredFolderRename(database, step);
    // An undo that moved its file back is finished as that undo, not
    // recorded as a new change.
    if (const std::optional<qint64> undone = entryUndoneBy(step.details)) {
        return recordUndoStep(database, *undone, step.sourcePath, step.targetPath, step.id);
    }
    std::vector<TrackRecordEntry> entries{renameTrackRecordEntry(step.sourcePath, step.targetPath, step.recordSource,
                                                                 step.createdAt, step.batchId,
                                                                 recoveredDetails(step.details))};
    // A derived file renamed after its parent keeps its own kind of entry,
    // and its item (named in the details) follows it.
    std::optional<qint64> cascadeChild;
    if (step.op == kFileOpCascade) {
        entries.front().changeType = QStringLiteral("workflow_cascade_rename");
        const auto details =
            nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
        if (details.is_object() && details.contains("childItemId") && details["childItemId"].is_number_integer()) {
            cascadeChild = details["childItemId"].get<qint64>();
        }
    }
    QList<qint64> done{step.id};
    if (step.op == kFileOpRename) done << moveSidecarsOf(database, step, subtitlesFollow, entries);
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto written = writeTrackRecordBatchIn(session, entries); !written) return written;
            for (const TrackRecordEntry& entry : entries) {
                if (auto followed = followRenameInLibraryIn(session, entry.sourcePath, entry.targetPath); !followed)
                    return followed;
            }
            if (step.itemId && step.op == kFileOpRename) {
                const std::vector<TableChange> changes{TableChange{QStringLiteral("media_items")}};
                if (auto left = session.execute("DELETE FROM media_items WHERE id = ?", {*step.itemId}, changes); !left)
                    return left;
            }
            if (cascadeChild) {
                const std::vector<TableChange> changes{TableChange{QStringLiteral("media_items")}};
                if (auto moved = session.execute(
                        "UPDATE media_items SET original_path = ?, file_name = ? WHERE id = ?",
                        {step.targetPath, QFileInfo(step.targetPath).fileName(), *cascadeChild}, changes);
                    !moved)
                    return moved;
            }
            return markFileOpsDone(session, done);
        });
    });
}

}  // namespace

FileOpRecoveryReport recoverUnfinishedFileOps(LibraryDatabase& database, bool subtitlesFollow) {
    FileOpRecoveryReport report;
    const auto open = database.run([](DbSession& session) { return openFileOps(session); });
    if (!open) {
        report.unresolved
            << QStringLiteral("The list of unfinished file changes could not be read: %1").arg(open.error().message);
        return report;
    }
    // Partial copies are ours by name; each target folder is cleared once.
    QSet<QString> folders;
    for (const FileOpJournalEntry& step : *open) folders.insert(QFileInfo(step.targetPath).absolutePath());
    for (const QString& folder : std::as_const(folders)) removeLeftoverPartialCopies(folder);
    // Newest first: a sidecar the cut-off run journalled is settled before
    // its video's step moves the sidecars still waiting, so no move is
    // recorded twice.
    for (auto it = open->rbegin(); it != open->rend(); ++it) {
        const FileOpJournalEntry& step = *it;
        const Verdict verdict = settleOnDisk(step);
        switch (verdict.settled) {
            case Settled::Completed:
                if (auto recorded = recordCompleted(database, step, subtitlesFollow); !recorded) {
                    // The step stays open: the next start records it again.
                    qWarning().noquote() << "Recovery: could not record" << step.targetPath << ":"
                                         << recorded.error().message;
                    continue;
                }
                ++report.completed;
                break;
            case Settled::RolledBack:
                if (markFileOpsAborted(database, {step.id})) ++report.rolledBack;
                break;
            case Settled::Unresolved:
                report.unresolved << verdict.message;
                (void)database.run([&](DbSession& session) {
                    return session.execute("UPDATE file_op_journal SET phase = 'unresolved' WHERE id = ?", {step.id},
                                           {TableChange{QStringLiteral("file_op_journal")}});
                });
                break;
        }
    }
    if (report.completed + report.rolledBack + report.unresolved.size() > 0) {
        qInfo().noquote() << "Recovery of file changes:" << report.completed << "finished," << report.rolledBack
                          << "rolled back," << report.unresolved.size() << "left for the user";
    }
    return report;
}

}  // namespace vlx
