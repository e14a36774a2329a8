/*
 * Plans, offers and carries out the renames of files derived from a renamed parent. A plan turns
 * the parent's relations into candidates, the chooser picks among them, and each picked file goes
 * through a name reservation, identity checks, a journalled rename and then the database record.
 * The asynchronous methods wrap the blocking ones on a single worker thread and come back to the
 * service's thread between steps. A failure on one file becomes its outcome and does not stop the
 * others.
 */
#include "app/yard/relations/cascade_rename_service.h"

#include "app/core/guarded_continuation.h"
#include "app/db/file_op_journal.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/yard/relations/cascade_track_record.h"

#include <QDebug>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace vlx {

namespace {

// Used both when the check finds another file there and when the rename itself reports the name as
// taken.
const QString kTargetExists = QStringLiteral("Target file already exists");
const QString kSourceMissing = QStringLiteral("Source file no longer exists");

// A child's file: its destination when that is a full path, else where it was
// taken in. A relative destination is a layout folder, never the file itself.
QString currentPathOf(const MediaItem& child) {
    if (child.destinationPath && child.destinationPath->startsWith(QLatin1Char('/'))) return *child.destinationPath;
    return child.originalPath;
}

// With both flags false, the notices count the file as not renamed rather than as unrecorded.
CascadeOutcome failed(const QString& path, const QString& error) {
    return CascadeOutcome{path, false, false, error};
}

}  // namespace

CascadeRenameService::CascadeRenameService(LibraryDatabase& database, QObject* parent)
    : QObject(parent), database_(database), relations_(database) {
    // With one thread, a job started here waits until the one before it has ended.
    worker_.setMaxThreadCount(1);
    worker_.setObjectName(QStringLiteral("vlx-cascade-rename"));
}

CascadeRenameService::~CascadeRenameService() {
    // Jobs on the worker hold `this` and use its members, so they must end while the object is
    // still whole.
    worker_.waitForDone();
}

DbResult<std::vector<CascadeCandidate>> CascadeRenameService::planCascadeRenames(qint64 parentItemId,
                                                                                 const QString& stem) {
    // Read in its own database call, before the one that loads the children, so a child can be
    // gone by the time its row is looked up.
    auto relations = relations_.relationsOfParent(parentItemId);
    if (!relations) return tl::make_unexpected(relations.error());
    return database_.run([&](DbSession& session) -> DbResult<std::vector<CascadeCandidate>> {
        std::vector<CascadeCandidate> candidates;
        for (const MediaRelation& relation : *relations) {
            auto child = mediaItemById(session, relation.childItemId);
            // One read error gives up the whole plan, so the user is never offered a partial list.
            if (!child) return tl::make_unexpected(child.error());
            // A relation whose child has no row is passed over, not treated as an error.
            if (!*child) continue;
            const QString path = currentPathOf(**child);
            // Without a full path there is no file to rename, so the child is left out of the
            // plan.
            if (!path.startsWith(QLatin1Char('/'))) continue;
            if (auto plan = planDerivedName(path, stem, relation)) {
                candidates.push_back(CascadeCandidate{relation.id, relation.childItemId, *plan});
            }
        }
        // Gives the list a fixed order: links 7 and 5 of kind "a" and link 3 of kind "b" come out
        // as 5, 7, 3.
        std::stable_sort(candidates.begin(), candidates.end(), [](const auto& left, const auto& right) {
            const int byKind = left.plan.relationKind.compare(right.plan.relationKind);
            return byKind != 0 ? byKind < 0 : left.relationId < right.relationId;
        });
        return candidates;
    });
}

std::vector<CascadeOutcome> CascadeRenameService::cascadeRename(const QSet<qint64>& chosen, qint64 parentItemId,
                                                                const std::vector<CascadeCandidate>& candidates) {
    std::vector<CascadeOutcome> outcomes;
    for (const CascadeCandidate& candidate : candidates) {
        // A candidate that was not picked is marked divergent and yields no outcome. If the mark
        // cannot be saved, that is logged and the cascade goes on.
        if (!chosen.contains(candidate.relationId)) {
            if (auto marked = relations_.markRelationDivergent(candidate.relationId); !marked) {
                qWarning().noquote() << "CascadeRename: could not keep the name of" << candidate.plan.path << ":"
                                     << marked.error().message;
            }
            continue;
        }
        // Empty when the file already has its planned name, so such a child does not show up in
        // the outcomes.
        if (auto outcome = renameChild(parentItemId, candidate)) outcomes.push_back(*outcome);
    }
    return outcomes;
}

std::optional<CascadeOutcome> CascadeRenameService::renameChild(qint64 parentItemId,
                                                                const CascadeCandidate& candidate) {
    const QString& current = candidate.plan.path;
    // Swaps the last path segment only: "/tv/Old.en.srt" with the new name "New.en.srt" becomes
    // "/tv/New.en.srt".
    const QString target =
        current.left(current.lastIndexOf(QLatin1Char('/'))) + QLatin1Char('/') + candidate.plan.newName;
    // The comparison is case-sensitive, so a change from "a.srt" to "A.srt" goes on to the rename.
    if (target == current) return std::nullopt;

    // Held until the records are written, so no other rename of this program
    // takes the name between the check and the rename.
    auto reservation = reserveTargetPath(target);
    if (!reservation) return failed(current, concurrentRenameMessage(target));
    // Identities are compared instead of paths, because two spellings can lead to one file. Equal
    // identities let a change of case through, while a different file under the target name stops
    // the rename.
    const auto currentIdentity = fileIdentity(current);
    const auto targetIdentity = fileIdentity(target);
    // A case-insensitive folder shows the child itself under the new spelling.
    if (targetIdentity && targetIdentity != currentIdentity) return failed(current, kTargetExists);
    // Reached when the target name is free. If the source is gone but another file has the target
    // name, the check above has already answered with the taken name.
    if (!currentIdentity) return failed(current, kSourceMissing);

    // No item id: the child's row is kept and follows the file, never deleted.
    JournalledFileOp change(database_, FileChangeOrigin{kCascadeRecordSource, std::nullopt, std::nullopt});
    const RenameResult renamed =
        change.rename(kFileOpCascade, current, target, cascadeTrackRecordDetails(parentItemId, candidate));
    // Looked at before the rename outcome, because the rename was then not attempted and the
    // journal's message is the reason to report.
    if (const std::optional<QString>& notWritten = change.journalError()) {
        return failed(
            current,
            QStringLiteral("The rename could not be written down before it, so it was not done: %1").arg(*notWritten));
    }
    // The reservation binds this program alone, so another program can still create the target
    // after the check above.
    if (renamed.outcome == RenameOutcome::Taken) return failed(current, kTargetExists);
    if (renamed.outcome != RenameOutcome::Done) {
        return failed(current, QStringLiteral("Filesystem rename failed: ") + renamed.message);
    }
    return recordRenamedChild(change, candidate, target);
}

// The file already has its new name here. A failure is therefore reported as renamed but not
// recorded, and the file is not renamed back.
CascadeOutcome CascadeRenameService::recordRenamedChild(JournalledFileOp& change, const CascadeCandidate& candidate,
                                                        const QString& target) {
    const QString& oldPath = candidate.plan.path;
    // Handed to `record`, which runs it with its own session; an error returned from here makes
    // the recording fail. The row is loaded again so that the save starts from its present values,
    // not from those seen when planning.
    const auto childFollows = [&](DbSession& session, std::vector<TrackRecordEntry>&) -> DbResult<void> {
        auto child = mediaItemById(session, candidate.childItemId);
        if (!child) return tl::make_unexpected(child.error());
        // With the row gone there is nothing to update, and that is no reason to fail the
        // recording.
        if (!*child) return {};
        MediaItem item = **child;
        // Must make the same choice as `currentPathOf`, so that the path that was read is the one
        // replaced. With the destination "/movies/Old.srt" only the destination changes; with a
        // relative one or none, the original path and file name change.
        if (item.destinationPath && item.destinationPath->startsWith(QLatin1Char('/'))) {
            item.destinationPath = target;
        } else {
            item.originalPath = target;
            item.fileName = candidate.plan.newName;
        }
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        return {};
    };
    const auto recorded =
        change.record({QDateTime::currentDateTime(), QString::fromLatin1(kCascadeChangeType), childFollows});
    if (!recorded) {
        qWarning().noquote() << QStringLiteral("CascadeRename: Track Record write failed for %1: %2")
                                    .arg(oldPath, recorded.error().message);
        return CascadeOutcome{oldPath, true, false,
                              QStringLiteral("Renamed, but not recorded in Track Record: ") + recorded.error().message};
    }
    return CascadeOutcome{oldPath, true, true, std::nullopt};
}

// Gives three answers: an error when a read failed, empty when the path has no item or the item
// has no relations, and otherwise the item's id.
DbResult<std::optional<qint64>> CascadeRenameService::parentWithFollowingChildren(const QString& path) {
    auto parent = database_.run([&](DbSession& session) { return latestMediaItemByOriginalPath(session, path); });
    if (!parent) return tl::make_unexpected(parent.error());
    if (!*parent) return std::nullopt;
    auto relations = relations_.relationsOfParent((*parent)->id);
    if (!relations) return tl::make_unexpected(relations.error());
    if (relations->empty()) return std::nullopt;
    return (*parent)->id;
}

QFuture<DbResult<std::optional<qint64>>> CascadeRenameService::findParentWithFollowingChildren(const QString& path) {
    // The path is copied into the job, since the caller's string may be gone when the worker gets
    // to it.
    return QtConcurrent::run(&worker_, [this, path] { return parentWithFollowingChildren(path); });
}

QFuture<CascadeRunResult> CascadeRenameService::offerCascadeRename(CascadeChooser chooser, qint64 parentItemId,
                                                                   const QString& stem) {
    auto promise = std::make_shared<QPromise<CascadeRunResult>>();
    promise->start();
    // The result has to be added before the promise is finished, as a finished promise takes no
    // more results. Each branch below ends in one call of this.
    auto finish = [promise](CascadeRunResult result) {
        promise->addResult(std::move(result));
        promise->finish();
    };
    auto planned =
        QtConcurrent::run(&worker_, [this, parentItemId, stem] { return planCascadeRenames(parentItemId, stem); });
    continueOnThreadOf(
        this, planned,
        [this, chooser = std::move(chooser), finish, parentItemId,
         stem](const DbResult<std::vector<CascadeCandidate>>& candidates) {
            // Nothing has been renamed yet, so a planning error can stand for the whole cascade.
            // Later failures are carried in the outcomes instead.
            if (!candidates) return finish(tl::make_unexpected(candidates.error().message));
            if (candidates->empty()) return finish(std::vector<CascadeOutcome>{});
            const bool large = isLargeCascade(static_cast<int>(candidates->size()));
            // The worker is free while the user decides. The chooser gets the trimmed stem, while
            // the plan was made from the stem as passed in.
            continueOnThreadOf(
                this, chooser(*candidates, stem.trimmed(), large),
                [this, finish, parentItemId, offered = *candidates](const std::optional<QSet<qint64>>& chosen) {
                    // A cancelled choice differs from an empty set: cancelling leaves every
                    // relation as it was, while an empty set marks each offered one divergent.
                    if (!chosen) return finish(std::vector<CascadeOutcome>{});
                    // Works on a copy of the very list the user was shown, so the picked ids match
                    // it. Files may have changed since the plan was made, which is why
                    // `renameChild` checks them again.
                    auto renamed = QtConcurrent::run(&worker_, [this, picked = *chosen, parentItemId, offered] {
                        return cascadeRename(picked, parentItemId, offered);
                    });
                    continueOnThreadOf(this, renamed,
                                       [finish](const std::vector<CascadeOutcome>& outcomes) { finish(outcomes); });
                });
        });
    return promise->future();
}

}  // namespace vlx
