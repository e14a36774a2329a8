/*
 * Renames or moves one file on disk for a pipeline step, then brings the database in line with it.
 * Both operations keep the same order: the journalled operation changes the disk, recordChange
 * writes the Track Record together with the Yard item, and writeAudit adds the audit line last.
 * Until the main file has changed, a problem gives a Failed result. After that, trouble with
 * sidecars, the record or the audit line is only logged or passed on as a note, because the file
 * already has its new path and the caller must learn it.
 */
#include "app/automation/pipelines/steps/pipeline_file_changes.h"

#include "app/automation/pipelines/steps/step_rules.h"
#include "app/core/file_name_split.h"
#include "app/core/json.h"
#include "app/db/audit_log.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>


namespace vlx {
namespace {

// Travels as the note of a Succeeded result, since the change on disk stands even when both
// attempts to record it fail.
const QString kNotRecordedNote = QStringLiteral(
    "The file was changed, but the Track Record could not be written, so the change cannot be undone from there.");

// The main file's entry holds only the schema version; a sidecar's entry also names the main
// file's new path under "sidecarOf", which ties the two together.
QString entryDetails(const std::optional<QString>& sidecarOf) {
    Json details{{"schemaVersion", 2}};
    if (sidecarOf) details["sidecarOf"] = sidecarOf->toStdString();
    return QString::fromStdString(details.dump());
}

// Whether two names reach one file (a change of letter case on a file
// system that ignores case).
bool sameFile(const QString& a, const QString& b) {
    // The first identity must exist before the two are compared: two empty identities would be
    // equal, and two files that cannot be identified would pass for one.
    const auto first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

// The Yard item of the old path follows the file inside the record's
// transaction, so the item and the Track Record never tell two stories.
DbResult<void> followItem(DbSession& session, const QString& oldPath, const QString& newPath,
                          PipelineItemFollow follow) {
    // With -1 no real item is exempt, so every item of the old path goes.
    if (follow == PipelineItemFollow::Forget) {
        auto removed = deleteOtherMediaItemsForPath(session, oldPath, -1);
        if (!removed) return tl::make_unexpected(removed.error());
        return {};
    }
    auto item = latestMediaItemByOriginalPath(session, oldPath);
    if (!item) return tl::make_unexpected(item.error());
    // A file without a Yard item is no error; failing here would needlessly cost the first attempt
    // at the record.
    if (!*item) return {};
    // Path, name and extension all come from newPath so they cannot drift apart; the item's other
    // fields stay as they were loaded.
    const QFileInfo info(newPath);
    (*item)->originalPath = newPath;
    (*item)->fileName = info.fileName();
    (*item)->extension = dottedExtensionOf(info.fileName());
    auto saved = saveMediaItem(session, **item);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

// An audit line that cannot be written is logged and nothing more: the file has changed by now, so
// the step's result must not turn into a failure.
void writeAudit(LibraryDatabase& database, const Clock& clock, const QString& operation, const QString& newPath,
                Json details) {
    AuditLog audit(database, clock);
    const auto recorded = audit.recordAudit(operation, newPath, details).result();
    if (!recorded) qWarning().noquote() << QStringLiteral("Pipeline: audit line for %1: %2").arg(newPath, recorded.error().message);
}

// Records the taken steps; the note when the record could not be written.
std::optional<QString> recordChange(JournalledFileOp& change, const Clock& clock, const QString& changeType,
                                    const QString& oldPath, const QString& newPath, PipelineItemFollow follow) {
    // An error from followItem fails the whole write, item and record together, which leads to the
    // second attempt below.
    const FileChangeRecord record{clock.now(), changeType, [&](DbSession& session, std::vector<TrackRecordEntry>&) {
                                      return followItem(session, oldPath, newPath, follow);
                                  }};
    // None is the good answer here, meaning there is nothing to tell the user; text comes back
    // only after both attempts have failed.
    if (auto written = change.record(record); written) return std::nullopt;
    // The file changed all the same: record it without the item, so it can
    // still be undone; when even that fails the next start records it from
    // the journal.
    if (auto plain = change.record({clock.now(), changeType, {}}); plain) return std::nullopt;
    qWarning().noquote() << QStringLiteral("Pipeline: Track Record write failed for ") + oldPath;
    return kNotRecordedNote;
}

}  // namespace

// All name checks come before the reservation, and the reservation before the rename, so a refused
// name leaves the disk and the database as they were.
PipelineStepResult renameForPipeline(LibraryDatabase& database, const QString& currentPath, const QString& newName,
                                     bool findFreeName, const Clock& clock) {
    const QFileInfo current(currentPath);
    if (newName.isEmpty()) return PipelineStepResult::failed(QStringLiteral("Enrichment accepted but produced no newName"));
    // The comparison respects letter case, so "film.mkv" to "Film.mkv" goes on as a real rename.
    if (newName == current.fileName()) return PipelineStepResult::skipped(QStringLiteral("Enrichment produced the same filename"));
    QString target = current.dir().filePath(newName);
    // QDir::filePath returns an absolute name unchanged and keeps ".." parts, so the name is
    // checked itself and the joined path is checked against the folder.
    if (!isPlainFileName(newName) || !staysInsideFolder(target, current.path()))
        return PipelineStepResult::failed(QStringLiteral("Proposed name would escape source directory"));
    // On a file system that ignores case, "Film.mkv" exists while the file is still called
    // "film.mkv". Without the sameFile test the file would count as its own rival and end up as
    // "Film (2).mkv".
    if (findFreeName && QFileInfo::exists(target) && !sameFile(currentPath, target)) target = findFreeFileName(target);
    // Reserved only now, because the search for a free name may have changed the target.
    auto reservation = reserveTargetPath(target);
    if (!reservation) return PipelineStepResult::failed(concurrentRenameMessage(target));
    JournalledFileOp change(database, FileChangeOrigin{QString::fromLatin1(kPipelineChangeSource), std::nullopt,
                                                       std::nullopt, QStringLiteral("pipeline_rename")});
    const RenameResult renamed = change.rename(kFileOpRename, currentPath, target, entryDetails(std::nullopt));
    if (renamed.outcome == RenameOutcome::Taken)
        return PipelineStepResult::failed(QStringLiteral("Target file already exists: ") + target);
    if (renamed.outcome != RenameOutcome::Done)
        return PipelineStepResult::failed(QStringLiteral("Filesystem rename failed: ") + renamed.message);
    // Sidecars follow only after the main file has its new name. One that stays behind is logged
    // and does not undo the rename.
    const SidecarResult sidecars = change.renameSidecars(currentPath, target, entryDetails(target));
    for (const SidecarLeft& left : sidecars.left)
        qWarning().noquote() << QStringLiteral("Pipeline: sidecars of %1: %2").arg(currentPath, left.message);
    // The files hold their new names on disk from here on, so the reservation is not kept through
    // the database work.
    reservation->release();
    const auto note = recordChange(change, clock, QStringLiteral("pipeline_rename"), currentPath, target,
                                   PipelineItemFollow::FollowFile);
    writeAudit(database, clock, QStringLiteral("rename"), target,
               Json{{"sourcePath", currentPath.toStdString()}, {"source", "pipeline"}, {"sidecars", sidecars.moved.size()}});
    return PipelineStepResult::succeeded(target, note);
}

// The target is used as given; the name and folder checks of renameForPipeline are not repeated
// here, so the caller must pass a finished path.
PipelineStepResult moveForPipeline(LibraryDatabase& database, const QString& currentPath, const QString& target,
                                   PipelineItemFollow follow, const Clock& clock) {
    // The mover reserves the target itself for the length of the move.
    JournalledFileOp change(database, FileChangeOrigin{QString::fromLatin1(kPipelineChangeSource), std::nullopt,
                                                       std::nullopt, QStringLiteral("pipeline_move")});
    // The first details go with the moved file, the second with its companions, which point to the
    // main file's new path.
    const auto moved = change.move(currentPath, target, MoveStepFacts{kFileOpMove, entryDetails(std::nullopt), entryDetails(target)});
    if (!moved) return PipelineStepResult::failed(moved.error().message);
    for (const SidecarLeft& left : moved->left)
        qWarning().noquote() << QStringLiteral("Pipeline: files beside %1: %2").arg(currentPath, left.message);
    const auto note = recordChange(change, clock, QStringLiteral("pipeline_move"), currentPath, target, follow);
    writeAudit(database, clock, QStringLiteral("move"), target,
               Json{{"from", currentPath.toStdString()}, {"source", "pipeline"}, {"sidecars", moved->companions.size()}});
    return PipelineStepResult::succeeded(target, note);
}

void recordPipelineOutput(LibraryDatabase& database, const QString& output, const QString& source,
                          const QString& stepKind, const Json& extra, const Clock& clock) {
    Json details{{"sourcePath", source.toStdString()}, {"source", "pipeline"}};
    // Merging a value that is not an object would throw, hence the test. Keys of `extra` win over
    // the two set above; {"language": "en"} simply adds a third.
    if (extra.is_object()) details.update(extra);
    writeAudit(database, clock, stepKind, output, std::move(details));
}

}  // namespace vlx
