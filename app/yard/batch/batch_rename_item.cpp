#include "app/yard/batch/batch_rename_item.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/parsed_context.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/naming/proposed_names.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/clean_paths.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/yard/batch/rename_target.h"
#include "app/yard/batch/renamed_file_follow_up.h"
#include "app/yard/media_item_status.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>

namespace vlx {

namespace {

void saveItem(RenameRunContext& run, MediaItem& item) {
    auto saved = run.database.run([&item](DbSession& session) { return saveMediaItem(session, item); });
    if (!saved) throw std::runtime_error(saved.error().message.toStdString());
}

ItemRenameOutcome leave(RenameRunContext& run, MediaItem& item, YardStatus status,
                        const std::optional<QString>& message) {
    item.status = status;
    if (message) item.errorLog = message;
    saveItem(run, item);
    if (item.status == YardStatus::Conflict) return ItemRenameOutcome::Conflict;
    if (item.status == YardStatus::NoAction) return ItemRenameOutcome::NoAction;
    return ItemRenameOutcome::Error;
}

QString missingSourceMessage(const QString& path) {
    return QStringLiteral(
               "File not found on disk — it may have been moved, renamed, or deleted outside VLX.\n"
               "Last known location: ") +
           path + QStringLiteral("\nRemove the item from the list, or re-import it from its new location.");
}

QString crossVolumeMessage(const QString& target) {
    return QStringLiteral("The folder \"") + QFileInfo(target).path() +
           QStringLiteral("\" is on another file system, so the file was not moved there. Nothing was changed.");
}

void refreshTvName(MediaItem& item, const RenameRunContext& run) {
    const ParsedContext parse = parseMediaName(item.fileName, item.originalPath);
    if (!parse.tv.season || !parse.tv.episode) return;
    item.season = parse.tv.season;
    item.episode = parse.tv.episode;
    item.episodeEnd = parse.tv.episodeEnd;
    QString show = chosenNameForItem(item, run.chosen).value_or(firstCandidateName(item.candidatesJson));
    if (show.isEmpty()) show = parse.showName;
    if (hasEpisodeMarker(item.episodeTitle, show)) item.episodeTitle = std::nullopt;
    nameEpisodeFile(item, show, proposeOptionsOf(run.settings.naming));
}

const QString kYardRecordSource = QStringLiteral("Switching Yard");

// The rename itself, inside the target's reservation, which the item's group
// keeps until its records are written.
ItemRenameOutcome renameOnDisk(RenameRunContext& run, MediaItem& item, const ItemPlan& plan) {
    const QString& source = plan.source;
    const QString& target = plan.target;
    std::optional<TargetPathReservation> reservation = reserveTargetPath(target);
    if (!reservation) return leave(run, item, YardStatus::Conflict, concurrentRenameMessage(target));
    const bool caseOnly = source.compare(target, Qt::CaseInsensitive) == 0;
    // A step written ahead needs no look at the target first: the rename
    // without replace refuses a taken name just the same. An unplanned one is
    // checked before it pays for a synced intent of its own.
    if (!run.planned.has(source, target) && !caseOnly && fileIdentity(target)) {
        return leave(run, item, YardStatus::Conflict, nameTakenInFolderMessage());
    }
    // The item id goes with each step: a recovered video rename takes its
    // item out of the Yard.
    // Judged before the video's own rename: every name the chunk touched so
    // far is another item's.
    const PlannedFollowers* plannedFollowers = followersStillPlanned(run, videoFolderOf(source), plan.followers);
    auto change = std::make_unique<JournalledFileOp>(
        run.database, FileChangeOrigin{kYardRecordSource, run.batchId, item.id}, &run.planned);
    const RenameResult renamed = change->rename(kFileOpRename, source, target);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            break;
        case RenameOutcome::Taken:
            return leave(run, item, YardStatus::Conflict, nameTakenInFolderMessage());
        case RenameOutcome::CrossVolume:
            return leave(run, item, YardStatus::Error, crossVolumeMessage(target));
        case RenameOutcome::Failed:
            return leave(run, item, YardStatus::Error, renamed.message);
    }
    crashPoint("run-after-rename");
    run.renamedSources.append(source);
    followRenameInChunkFolders(run, source, target);
    // The file is renamed whatever happens next: a failing follow-up is logged
    // and never turns it into a file that was "not renamed".
    RenamedGroup group{&item, source, target, std::move(change), {}, std::move(reservation), plan.details};
    try {
        moveFollowersOf(run, item, group, plannedFollowers);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "renameReady: follow-ups of" << item.fileName << "stopped:" << failure.what();
    }
    run.renamedGroups.push_back(std::move(group));
    return ItemRenameOutcome::Renamed;
}

// The names of `folder` as the current chunk read them; read now when the
// chunk has not yet.
FolderNames& chunkFolderNames(RenameRunContext& run, const QString& folder) {
    auto found = run.chunkFolders.find(folder);
    if (found == run.chunkFolders.end()) {
        found = run.chunkFolders.insert(folder, folderEntryNames(folder));
        found->keptCurrent = true;
    }
    return found.value();
}

// Whether an item's file is there: by the chunk's reading of its folder,
// which its plan reads anyway, or else by a look of its own (a name not
// listed may still be found on a file system that ignores letter case).
bool sourceIsThere(RenameRunContext& run, const QString& path) {
    if (isCleanAbsolutePath(path)) {
        const FolderNames& names = chunkFolderNames(run, cleanFolderOf(path));
        if (names.error == 0 && names.has(fileNameOf(path))) return true;
    }
    return fileIdentity(path).has_value();
}

ItemPlan leftWith(YardStatus status, std::optional<QString> message) {
    ItemPlan plan;
    plan.status = status;
    plan.message = std::move(message);
    return plan;
}

ItemPlan decidePlan(RenameRunContext& run, MediaItem& item, bool clashes) {
    if (clashes) return leftWith(YardStatus::Conflict, QString::fromLatin1(kBatchClashExplanation));
    try {
        if (!sourceIsThere(run, item.originalPath)) {
            ItemPlan plan = leftWith(YardStatus::Error, missingSourceMessage(item.originalPath));
            plan.forgetName = true;
            return plan;
        }
        refreshProposalBeforeRename(item, run);
        const std::optional<QString> target = renameTargetPath(item, run.layouts);
        if (!target) throw std::runtime_error("The item has no proposed name, so it could not be renamed.");
        if (!targetStaysInFolder(item, run.layouts, run.realFolders))
            return leftWith(YardStatus::Error, targetEscapesFolderMessage());
        ItemPlan plan;
        plan.source = canonicalLibraryPath(item.originalPath);
        plan.target = *target;
        if (plan.source == plan.target) return leftWith(YardStatus::NoAction, std::nullopt);
        return plan;
    } catch (const std::exception& failure) {
        return leftWith(YardStatus::Error, QString::fromUtf8(failure.what()));
    }
}

}  // namespace

QString nameTakenInFolderMessage() {
    return QStringLiteral(
        "A file with this name is already in the folder, so this one was not renamed. Nothing was overwritten.");
}

void refreshProposalBeforeRename(MediaItem& item, const RenameRunContext& run) {
    if (item.customNameApplied || item.manualOverride) return;
    if (item.type == YardItemType::Tv) {
        refreshTvName(item, run);
    } else if (item.type == YardItemType::Movie) {
        ProposeOptions options = proposeOptionsOf(run.settings.naming);
        options.multiEpisodeTitleMode = QStringLiteral("first");
        proposeItemName(item, run.chosen, options);
    }
}

ItemPlan planItemRename(RenameRunContext& run, MediaItem& item, bool clashes) {
    ItemPlan plan = decidePlan(run, item, clashes);
    plan.itemId = item.id;
    return plan;
}

void journalPlannedRenames(RenameRunContext& run, std::vector<ItemPlan>& plans) {
    run.planned.closeUntaken();
    QList<FileOpIntent> steps;
    std::vector<ItemPlan*> videos;
    const auto handOver = [&] {
        if (steps.isEmpty()) return;
        for (std::size_t i = 0; i < videos.size(); ++i) crashPoint("run-before-intent");
        const std::size_t piece = run.planned.writeAheadInBackground(steps);
        for (ItemPlan* plan : videos) plan->piece = piece;
        steps.clear();
        videos.clear();
    };
    // Each folder is read once for the whole chunk (most as its items were
    // decided): nothing in it has been renamed yet, so its names are the ones
    // each video would see. The run keeps them current for the chunk's
    // sidecar moves, with what the plan found of each file it is to rename.
    bool firstHandedOver = false;
    for (ItemPlan& plan : plans) {
        if (plan.status) continue;
        const QString folder = videoFolderOf(plan.source);
        FolderNames& names = chunkFolderNames(run, folder);
        plan.details = followerDetailsOf(plan.target);
        const QList<FileOpIntent> renameSteps =
            plannedRenameSteps(run, plan.itemId, plan.source, plan.target, names, plan.details);
        noteLookedAtSources(names, folder, renameSteps);
        // A sidecar that could not take its new name would be parted from its
        // video: the video keeps its name too.
        QList<SidecarMove> followers;
        for (qsizetype i = 1; i < renameSteps.size(); ++i) {
            followers << SidecarMove{renameSteps[i].source, renameSteps[i].target};
        }
        if (const QList<SidecarMove> tooLong = sidecarMovesWithTooLongNames(followers); !tooLong.isEmpty()) {
            plan.status = YardStatus::Error;
            plan.message = sidecarNameTooLongMessage(tooLong.first());
            continue;
        }
        plan.followers = plannedFollowersOf(run, plan.source, plan.target, names, renameSteps);
        steps.append(renameSteps);
        videos.push_back(&plan);
        if (!firstHandedOver && videos.size() == kFirstPlannedItemsWrite) {
            handOver();
            firstHandedOver = true;
        }
    }
    handOver();
}

ItemRenameOutcome renamePlannedItem(RenameRunContext& run, MediaItem& item, const ItemPlan& plan) {
    if (plan.status) {
        if (plan.forgetName) item.newName = std::nullopt;
        return leave(run, item, *plan.status, plan.message);
    }
    // Its steps are durable before any of them is taken.
    run.planned.awaitPiece(plan.piece);
    try {
        const QString targetFolder = QFileInfo(plan.target).path();
        // A rename inside the source's own folder has its folder: the plan
        // found the source there.
        const bool sameFolder = targetFolder == QFileInfo(plan.source).path();
        const auto madeFolders =
            sameFolder ? Result<QStringList, FolderCreationError>{} : makeFolders(targetFolder);
        if (!madeFolders) {
            throw std::runtime_error(QString(QStringLiteral("The folder ") + targetFolder +
                                             QStringLiteral(" could not be created: ") + madeFolders.error().message)
                                         .toStdString());
        }
        const ItemRenameOutcome outcome = renameOnDisk(run, item, plan);
        if (outcome != ItemRenameOutcome::Renamed) removeMadeFolders(*madeFolders);
        return outcome;
    } catch (const std::exception& failure) {
        return leave(run, item, YardStatus::Error, QString::fromUtf8(failure.what()));
    }
}

}  // namespace vlx
