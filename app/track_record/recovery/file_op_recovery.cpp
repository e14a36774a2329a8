#include "app/track_record/recovery/file_op_recovery.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/carried_entry.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/recovery/journalled_content_replacement.h"
#include "app/file_changes/rename_records.h"
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/interrupted_steps.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/conversion_entries.h"
#include "app/track_record/conversion_undo_steps.h"
#include "app/track_record/folder_rename/folder_rename_record.h"
#include "app/track_record/undo_step.h"
#include "app/trash/aside_disposal.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/trash_step_recovery.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <map>

#include <sys/statvfs.h>

namespace vlx {

namespace {

enum class Settled { Completed, RolledBack, Waiting, Unresolved };

struct Verdict {
    Settled settled;
    QString message;  // for Unresolved; for Waiting, the folder that is away
    // Where the file was found when its folder was removed or renamed: for
    // Completed, the file's place now, recorded as the step's new name; for
    // both, what the user is told.
    std::optional<QString> foundAt = std::nullopt;
};

bool onlyLetterCaseDiffers(const QString& a, const QString& b) {
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file system the step's target lies on: its copy's, else the one the
// step noted of the target's folder.
std::optional<FileIdentity> targetFileSystemOf(const FileOpJournalEntry& step) {
    if (const auto copy = journalledCopy(step)) return copy;
    if (!step.targetFileSystem) return std::nullopt;
    return FileIdentity{0, 0, static_cast<quint64>(*step.targetFileSystem)};
}

// A step whose file may be in a folder that is away (its drive unplugged)
// stays open: judged now, a file at a name there would look gone for good.
// A folder removed or renamed on the step's own file system comes back by
// nothing: the step is settled now (`settleInGoneFolder`).
struct FolderVerdict {
    FolderReach reach;
    Verdict verdict;  // Waiting when away
    QString nearest;  // when gone: the nearest folder that is there
    QString gone;     // when gone: the folder that is not there
};
FolderVerdict folderOf(const QString& folder, const std::optional<FileIdentity>& onFileSystemOf) {
    const FolderLook look = lookAtFolder(folder, onFileSystemOf);
    return {look.reach, {Settled::Waiting, look.folder}, look.nearest, look.folder};
}
FolderVerdict sourceFolderOf(const FileOpJournalEntry& step) {
    return folderOf(QFileInfo(step.sourcePath).absolutePath(), journalledSource(step));
}
FolderVerdict targetFolderOf(const FileOpJournalEntry& step) {
    return folderOf(QFileInfo(step.targetPath).absolutePath(), targetFileSystemOf(step));
}

Verdict unresolved(const FileOpJournalEntry& step, const QString& why) {
    return {Settled::Unresolved, QStringLiteral("\"%1\" (to be renamed to \"%2\"): %3")
                                     .arg(step.sourcePath, QFileInfo(step.targetPath).fileName(), why)};
}

// The folders that steps whose folder was removed or renamed search, each
// listed once for all of them.
class GoneFolderSearch {
public:
    const FilesBelowFolder& below(const QString& folder) {
        auto listed = listed_.find(folder);
        if (listed == listed_.end()) listed = listed_.try_emplace(folder, folder).first;
        return listed->second;
    }

private:
    std::map<QString, FilesBelowFolder> listed_;
};

// The steps recorded as a rename or move of their file: found under its new
// name in a renamed folder, such a step is recorded with the file's place now.
bool recordedAsRename(const FileOpJournalEntry& step) {
    return step.op == kFileOpRename || step.op == kFileOpSidecar || step.op == kFileOpCascade || step.op == kFileOpMove;
}

// A folder of the step's file was removed or renamed (outside the program,
// on the step's own file system): the file is looked for by its identity
// below the nearest folder that is there, once. Found under its new name, a
// rename finished; under its old name, it never happened; nowhere, it is
// reported as not found. Nothing waits for such a folder.
Verdict settleInGoneFolder(const FileOpJournalEntry& step, const FolderVerdict& folder, GoneFolderSearch& search) {
    const QString lost = QStringLiteral("the folder \"%1\" is no longer there (removed or renamed)").arg(folder.gone);
    std::optional<QString> found;
    for (const auto& identity : {journalledSource(step), journalledCopy(step)}) {
        if (identity && !found) found = search.below(folder.nearest).find(*identity);
    }
    if (!found) {
        return unresolved(step,
                          QStringLiteral("%1, and the file was not found below \"%2\".").arg(lost, folder.nearest));
    }
    const QString name = QFileInfo(*found).fileName();
    if (name == QFileInfo(step.targetPath).fileName() && recordedAsRename(step))
        return {Settled::Completed, {}, *found};
    if (name == QFileInfo(step.sourcePath).fileName()) return {Settled::RolledBack, {}, *found};
    return unresolved(step, QStringLiteral("%1; the file is now \"%2\".").arg(lost, *found));
}

// Both names lead to the step's own file: a rename cut off between its link
// and its unlink, a folder that ignores letter case, or a second name the
// file already had (then the rename was refused and never happened).
Verdict settleBothNamesOfOneFile(const FileOpJournalEntry& step) {
    const QString& source = step.sourcePath;
    const QString& target = step.targetPath;
    const auto now = fileRecordFacts(source);
    const bool linkAdded = now && step.sourceLinks && now->links == *step.sourceLinks + 1;
    if (linkAdded && removeExtraName(source, target, *step.sourceLinks)) return {Settled::Completed, {}};
    if (onlyLetterCaseDiffers(source, target) && !linkAdded) {
        // One entry under both spellings: the folder's listing tells which one it keeps.
        const QFileInfo spelled(target);
        const bool kept = folderListsExactly(spelled.absolutePath(), spelled.fileName());
        return {kept ? Settled::Completed : Settled::RolledBack, {}};
    }
    if (now && step.sourceLinks && now->links == *step.sourceLinks) return {Settled::RolledBack, {}};
    return unresolved(step, QStringLiteral("the file has both names and the old one could not be removed."));
}

// A rewrite in place leaves nothing to finish: its temporary file went with
// the sweep of its folder. The file holding a new identity means the new
// content took the name.
Verdict settleContentRewrite(const FileOpJournalEntry& step, GoneFolderSearch& search) {
    const auto recorded = journalledSource(step);
    const auto now = lastingFileIdentity(step.sourcePath);
    if (recorded && !now) {
        const FolderVerdict folder = sourceFolderOf(step);
        if (folder.reach == FolderReach::Away) return folder.verdict;
        if (folder.reach == FolderReach::Gone) return settleInGoneFolder(step, folder, search);
    }
    const bool rewritten = recorded && now != recorded;
    return {rewritten ? Settled::Completed : Settled::RolledBack, {}};
}

// Looks at the disk and finishes or undoes what the step left half done. The
// file is known only by the identities the journal holds: the source's, and
// the copy's for a move across volumes. What any other file at either name
// looks like (its device, its bytes) never makes it the step's file.
Verdict settleOnDisk(const FileOpJournalEntry& step, GoneFolderSearch& search) {
    // A file of the program's own may still lie in the folder until the
    // folder's sweep, which has just run wherever the folder is there.
    if (step.op == kFileOpPartialFile) {
        // Removed or renamed, the folder took the file with it.
        const FolderVerdict folder = folderOf(step.sourcePath, journalledSource(step));
        return folder.reach == FolderReach::Away ? folder.verdict : Verdict{Settled::RolledBack, {}};
    }
    // A disposal a recorded change waits for is taken before it is judged.
    finishCutOffDisposal(step);
    // A file removed for good has no new name to be found at; one whose
    // folder was removed is gone with it.
    if (step.op == kFileOpDelete && !fileIdentity(step.sourcePath)) {
        if (const FolderVerdict folder = sourceFolderOf(step); folder.reach == FolderReach::Away) return folder.verdict;
    }
    if (const auto removal = removalStepFate(step))
        return {*removal == RemovalStepFate::Removed ? Settled::Completed : Settled::RolledBack, {}};
    const QString& source = step.sourcePath;
    const QString& target = step.targetPath;
    const auto recorded = journalledSource(step);
    if (!recorded) return {Settled::RolledBack, {}};  // nothing was there to move when the intent was written
    const auto copy = journalledCopy(step);
    const auto atSource = lastingFileIdentity(source);
    const auto atTarget = lastingFileIdentity(target);

    if (atTarget && atTarget == recorded) {
        if (atSource == recorded) return settleBothNamesOfOneFile(step);
        return {Settled::Completed, {}};
    }
    if (atTarget && copy && atTarget == copy) {
        // The copy took the target's name; the source goes only while it is
        // still the step's file, unchanged, with the copy's very bytes. A
        // source folder that was removed took the source with it.
        if (atSource != recorded) {
            if (const FolderVerdict folder = sourceFolderOf(step); folder.reach == FolderReach::Away)
                return folder.verdict;
            return {Settled::Completed, {}};
        }
        const FileRecordFacts original{*recorded, step.sourceSize.value_or(-1), 0};
        if (removeSourceOfFinishedCopy(source, original, target, *copy)) return {Settled::Completed, {}};
        return unresolved(step, QStringLiteral("it was copied to the new place, but the original could not be "
                                               "removed: the file is at both names."));
    }
    // The target holds nothing of the step's: it never took the new name,
    // unless the target's drive is away, with the copy or the partial copy
    // that the sweep of its folder removes once it is back.
    if (atSource == recorded) {
        if (targetFileSystemOf(step)) {
            if (const FolderVerdict folder = targetFolderOf(step); folder.reach == FolderReach::Away)
                return folder.verdict;
        }
        return {Settled::RolledBack, {}};
    }
    // At neither name the file may be in a folder that is away, or in one
    // the user renamed.
    const FolderVerdict sourceFolder = sourceFolderOf(step);
    if (sourceFolder.reach == FolderReach::Away) return sourceFolder.verdict;
    const FolderVerdict targetFolder = targetFolderOf(step);
    if (targetFolder.reach == FolderReach::Away) return targetFolder.verdict;
    if (sourceFolder.reach == FolderReach::Gone) return settleInGoneFolder(step, sourceFolder, search);
    if (targetFolder.reach == FolderReach::Gone) return settleInGoneFolder(step, targetFolder, search);
    // At neither name: a case change may have stopped between its two steps.
    if (const auto temporary = findCaseChangeTemporary(target, *recorded)) {
        if (renameNoReplace(*temporary, target).outcome == RenameOutcome::Done) return {Settled::Completed, {}};
        if (renameNoReplace(*temporary, source).outcome == RenameOutcome::Done) return {Settled::RolledBack, {}};
        return unresolved(step, QStringLiteral("it was left as \"%1\".").arg(*temporary));
    }
    if (atTarget) return unresolved(step, QStringLiteral("it is no longer there, and another file has the new name."));
    return unresolved(step, QStringLiteral("the file is at neither name."));
}

// What the user is told of a step settled where its file is now.
QString foundLine(const FileOpJournalEntry& step, const Verdict& verdict) {
    const QString what = verdict.settled == Settled::Completed
                             ? QStringLiteral("its change was finished there")
                             : QStringLiteral("its change had not been made, so it was left as it is");
    return QStringLiteral("\"%1\" was found at \"%2\" (its folder was removed or renamed): %3.")
        .arg(QFileInfo(step.sourcePath).fileName(), *verdict.foundAt, what);
}

// A waiting step as the user knows it.
QString changeText(const FileOpJournalEntry& step) {
    if (step.op == kFileOpPartialFile) return QStringLiteral("a file the program was writing");
    const QString from = QFileInfo(step.sourcePath).fileName();
    const QString to = QFileInfo(step.targetPath).fileName();
    if (from == to) return QStringLiteral("\"%1\"").arg(from);
    return QStringLiteral("\"%1\" (to be renamed to \"%2\")").arg(from, to);
}

// What the user is told of the steps that wait for `folder`, oldest first.
QString waitingLine(const QString& folder, const QList<const FileOpJournalEntry*>& steps) {
    const QString change = changeText(*steps.front());
    const QString changes = steps.size() == 1
                                ? change + QStringLiteral(" waits")
                                : QStringLiteral("%1 and %2 more file changes wait").arg(change).arg(steps.size() - 1);
    return QStringLiteral("\"%1\" cannot be found; its drive may be unplugged. %2 for it.").arg(folder, changes);
}

std::optional<QString> recoveredDetails(const std::optional<QString>& details) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (details) {
        const auto parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
        if (parsed.is_object()) object = parsed;
    }
    object.erase(kRenewsStampsDetailsKey);
    object["recovered"] = true;
    return QString::fromStdString(object.dump());
}

// The folder of a sidecar that stayed because its file system is read-only
// now (a drive that came back read-only), or none.
std::optional<QString> readOnlyFolderOf(const QList<SidecarLeft>& left) {
    for (const SidecarLeft& sidecar : left) {
        if (sidecar.reason != SidecarLeftReason::Refused) continue;
        const QString folder = QFileInfo(sidecar.path).absolutePath();
        struct statvfs facts {};
        if (::statvfs(QFile::encodeName(folder).constData(), &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0)
            return folder;
    }
    return std::nullopt;
}

// The entry a completed step is recorded with: the one its change would
// have written. A conversion's file taking its place carries its own entry,
// and an original moved aside for it is the conversion's archive; any other
// step is the rename or move it was.
TrackRecordEntry recoveredEntryOf(const FileOpJournalEntry& step) {
    if (step.op == kFileOpRename) {
        if (std::optional<TrackRecordEntry> carried = entryCarriedBy(step)) return *carried;
    }
    TrackRecordEntry recovered =
        renameTrackRecordEntry(step.sourcePath, step.targetPath, step.recordSource, step.createdAt, step.batchId,
                               recoveredDetails(withoutRecordedChangeType(step.details)));
    if (const std::optional<QString> type = recordedChangeTypeOf(step.details)) recovered.changeType = *type;
    if (step.op == kFileOpMove && archivedForReplacement(step.details))
        recovered.changeType = QStringLiteral("transcode-archive-original");
    return recovered;
}

// `arrivedLater`: the names later completed steps put files at; such a file
// beside the video's old name is that step's, never one of this video's
// sidecars still waiting.
DbResult<void> recordCompleted(LibraryDatabase& database, const FileOpJournalEntry& step, bool subtitlesFollow,
                               const QSet<QString>& arrivedLater) {
    // A conversion's undo cut off after its converted file went to the trash
    // is finished, or the converted file comes back.
    if (auto undo = settleCutOffConversionUndo(database, step)) return *undo;
    if (auto trash = recordRecoveredTrashStep(database, step)) return *trash;
    // A written subtitle's caller records what it means; a cut-off one has
    // only its name to settle, and the entry its step carries.
    // A tagged copy that took its video's name is recorded as the embed it
    // finished; its details name where the original is kept.
    if (step.op == kFileOpTaggedCopy) {
        TrackRecordEntry embed = metadataEmbedEntry(step.targetPath, step.recordSource, step.createdAt,
                                                    recoveredDetails(step.details).value_or(QString()));
        return database.run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (auto saved = saveTrackRecordEntry(session, embed); !saved)
                    return tl::make_unexpected(saved.error());
                if (auto renewed = renewStampsOfRecoveredStepIn(session, step); !renewed) return renewed;
                return markFileOpsDone(session, {step.id});
            });
        });
    }
    if (namesProgramFile(step.op)) {
        const std::optional<TrackRecordEntry> carried = entryCarriedBy(step);
        return database.run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (carried) {
                    TrackRecordEntry entry = *carried;
                    if (auto saved = saveTrackRecordEntry(session, entry); !saved)
                        return tl::make_unexpected(saved.error());
                }
                return markFileOpsDone(session, {step.id});
            });
        });
    }
    // A renamed folder takes the rows of everything inside it along.
    if (step.op == kFileOpFolder) return recordRecoveredFolderRename(database, step);
    // An undo that moved its file back is finished as that undo, not
    // recorded as a new change.
    if (const std::optional<qint64> undone = entryUndoneBy(step.details)) {
        return recordUndoStep(database, *undone, step);
    }
    TrackRecordEntry recovered = recoveredEntryOf(step);
    // A derived file renamed after its parent keeps its own kind of entry,
    // and its item (named in the details) follows it.
    std::optional<qint64> cascadeChild;
    if (step.op == kFileOpCascade) {
        recovered.changeType = QStringLiteral("workflow_cascade_rename");
        const auto details =
            nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
        if (details.is_object() && details.contains("childItemId") && details["childItemId"].is_number_integer()) {
            cascadeChild = details["childItemId"].get<qint64>();
        }
    }
    // The sidecars still waiting follow now, as one journalled change that
    // records the recovered step with them.
    JournalledFileOp followers(database, FileChangeOrigin{step.recordSource, step.batchId, step.itemId,
                                                          recordedChangeTypeOf(step.details)});
    if (step.op == kFileOpRename || step.op == kFileOpMove) {
        const QString details = QString::fromStdString(
            nlohmann::ordered_json{{"sidecarOf", step.targetPath.toStdString()}, {"recovered", true}}.dump());
        const SidecarResult followed =
            followers.moveSidecars(step.sourcePath, step.targetPath, details, subtitlesFollow,
                                   [&](const QString& from) { return !arrivedLater.contains(from); });
        // Its sidecars follow at a start that can write there: until then
        // the step stays open, unrecorded, rather than close without them.
        if (const std::optional<QString> readOnly = readOnlyFolderOf(followed.left)) {
            return dbFailure(DbError::Kind::Failed,
                             QStringLiteral("%1 is read-only, so the files that follow it wait").arg(*readOnly));
        }
    }
    FileChangeRecord record{step.createdAt, std::nullopt, {}};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.insert(entries.begin(), recovered);
        if (auto followed = followRenameInLibraryIn(session, step.sourcePath, step.targetPath); !followed)
            return followed;
        if (auto renewed = renewStampsOfRecoveredStepIn(session, step); !renewed) return renewed;
        if (step.itemId && step.op == kFileOpRename) {
            const std::vector<TableChange> changes{TableChange{QStringLiteral("media_items")}};
            if (auto left = session.execute("DELETE FROM media_items WHERE id = ?", {*step.itemId}, changes); !left)
                return left;
        }
        if (cascadeChild) {
            const std::vector<TableChange> changes{TableChange{QStringLiteral("media_items")}};
            if (auto moved =
                    session.execute("UPDATE media_items SET original_path = ?, file_name = ? WHERE id = ?",
                                    {step.targetPath, QFileInfo(step.targetPath).fileName(), *cascadeChild}, changes);
                !moved)
                return moved;
        }
        return markFileOpsDone(session, {step.id});
    };
    return followers.record(record);
}

}  // namespace

FileOpRecoveryReport recoverUnfinishedFileOps(LibraryDatabase& database, bool subtitlesFollow) {
    FileOpRecoveryReport report;
    auto open = database.run([](DbSession& session) { return openFileOps(session); });
    if (!open) {
        report.unresolved
            << QStringLiteral("The list of unfinished file changes could not be read: %1").arg(open.error().message);
        return report;
    }
    // Partial copies are ours by name; each target folder is cleared once. A
    // new subtitle's own partial file that a step was to rename stays for
    // that step.
    QSet<QString> folders;
    QSet<QString> sources;
    for (const FileOpJournalEntry& step : *open) {
        folders.insert(step.op == kFileOpPartialFile ? step.targetPath : QFileInfo(step.targetPath).absolutePath());
        sources.insert(step.sourcePath);
    }
    for (const QString& folder : std::as_const(folders)) removeLeftoverPartialCopies(folder, sources);
    // On the disk newest first: a sidecar the cut-off run journalled is
    // settled before its video's step moves the sidecars still waiting, so no
    // move is recorded twice. Then the records oldest first, in journal
    // order: in a chain (E02 to E03, then E01 to E02) each library row and
    // each video's sidecars move out of a name before the next step needs it.
    std::vector<const FileOpJournalEntry*> completed;
    QMap<QString, QList<const FileOpJournalEntry*>> waitingByFolder;
    GoneFolderSearch goneFolders;
    for (auto it = open->rbegin(); it != open->rend(); ++it) {
        FileOpJournalEntry& step = *it;
        const bool rewrite = step.op == kFileOpContent;
        const Verdict verdict = rewrite ? settleContentRewrite(step, goneFolders) : settleOnDisk(step, goneFolders);
        if (verdict.foundAt) {
            report.foundElsewhere << foundLine(step, verdict);
            // Recorded where the file is now, so its row and its undo find it.
            if (verdict.settled == Settled::Completed) step.targetPath = *verdict.foundAt;
        }
        switch (verdict.settled) {
            case Settled::Completed:
                // A rewrite's record is the entry it carries, or, for an
                // undo's, the entries it puts back marked undone.
                if (!rewrite) {
                    completed.push_back(&step);
                } else if (entriesUndoneBy(step.details).empty() ? recordRecoveredRewrite(database, step)
                                                                 : closeRecoveredRewrite(database, step)) {
                    ++report.completed;
                }
                break;
            case Settled::RolledBack:
                // The finished temporary of a subtitle that never took its
                // name is the program's own, of no use now, and so is a
                // backup made for a rewrite that never happened.
                if (namesProgramFile(step.op)) (void)removeFile(step.sourcePath);
                if (rewrite) removeRewritePreparation(database, step);
                if (markFileOpsAborted(database, {step.id})) ++report.rolledBack;
                break;
            case Settled::Waiting:
                // Left open: the first start with the folder back settles it.
                waitingByFolder[verdict.message].prepend(&step);
                report.waitingSteps << step.id;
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
    // A step whose record failed stays open, and so does every later step
    // that names one of its paths: recorded out of order, a chain's rows would
    // end on the wrong files.
    QSet<QString> waiting;
    for (auto folder = waitingByFolder.cbegin(); folder != waitingByFolder.cend(); ++folder) {
        for (const FileOpJournalEntry* step : folder.value()) waiting << step->sourcePath << step->targetPath;
        report.waiting << waitingLine(folder.key(), folder.value());
    }
    QSet<QString> arrivedLater;  // targets of the completed steps newer than the one being recorded
    for (const FileOpJournalEntry* step : completed) arrivedLater.insert(step->targetPath);
    for (auto it = completed.rbegin(); it != completed.rend(); ++it) {
        const FileOpJournalEntry& step = **it;
        arrivedLater.remove(step.targetPath);
        if (waiting.contains(step.sourcePath) || waiting.contains(step.targetPath)) {
            waiting << step.sourcePath << step.targetPath;
            continue;
        }
        if (auto recorded = recordCompleted(database, step, subtitlesFollow, arrivedLater); !recorded) {
            // The step stays open: the next start records it again.
            qWarning().noquote() << "Recovery: could not record" << step.targetPath << ":" << recorded.error().message;
            waiting << step.sourcePath << step.targetPath;
            continue;
        }
        ++report.completed;
    }
    // A swap recorded before its original went where the user chose.
    report.completed += carryOutAwaitedDisposals(database);
    if (report.completed + report.rolledBack + report.unresolved.size() + report.waiting.size() > 0) {
        qInfo().noquote() << "Recovery of file changes:" << report.completed << "finished," << report.rolledBack
                          << "rolled back," << report.unresolved.size() << "left for the user," << report.waiting.size()
                          << "folders away";
    }
    return report;
}

DbResult<int> giveUpWaitingFileOps(LibraryDatabase& database, const QList<qint64>& steps) {
    return database.run([&](DbSession& session) -> DbResult<int> {
        int settled = 0;
        auto done = session.transaction([&]() -> DbResult<void> {
            for (const qint64 id : steps) {
                auto written =
                    session.write("UPDATE file_op_journal SET phase = 'unresolved' WHERE id = ? AND phase = 'intent'",
                                  {id}, {TableChange{QStringLiteral("file_op_journal")}});
                if (!written) return tl::make_unexpected(written.error());
                settled += static_cast<int>(*written);
            }
            return {};
        });
        if (!done) return tl::make_unexpected(done.error());
        return settled;
    });
}

}  // namespace vlx
