#pragma once

#include "app/db/audit_log.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/planned_file_steps.h"
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/naming/chosen_names.h"
#include "app/naming/organise_layouts.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/yard/batch/rename_run_hooks.h"
#include "app/yard/batch/rename_target.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class ReviewDismissalStore;

// The Track Record details of the files that follow a renamed video, made
// once per video for its journal steps and its records alike.
struct FollowerDetails {
    QString subtitle;  // {"subtitleOf": the video's new path}
    QString sidecar;   // {"sidecarOf": the video's new path}
};

// What the plan found of the files that follow one video renamed inside its
// folder, made once as its chunk is planned, so its rename need not work them
// out again from the folder's names. Sound only while no rename of the chunk
// added or removed a name of that folder the plan depended on
// (`followersStillPlanned`).
struct PlannedFollowers {
    QString oldStem;
    QString newStem;
    // The subtitles' planned renames (none when subtitles stay).
    std::vector<SidecarRenameOutcome> subtitles;
    // The other sidecars' moves.
    QList<SidecarMove> others;
    // Every source of both, with the identity the plan found for each file
    // that is to move; each is looked at again just before the moves.
    std::vector<std::pair<QString, std::optional<FileIdentity>>> sources;
};

// The names a folder gained or lost by renames, kept in the folder's order
// so the names beginning with a stem are found without reading them all.
struct TouchedNames {
    FolderNames names;
    bool subtitleFolder = false;  // one of them is a subtitle folder's
};

// An item whose file and sidecars have their new names and whose records are
// still to be written; its target stays reserved until they are.
struct RenamedGroup {
    const MediaItem* item;
    QString oldPath;
    QString newPath;
    // The steps taken: the video first, then what followed it.
    std::unique_ptr<JournalledFileOp> change;
    QList<SidecarMove> subtitles;  // each gets an audit entry of its own
    std::optional<TargetPathReservation> reservation;
    FollowerDetails details = {};
};

// What one rename run reads at its start and gathers as it goes. Belongs to
// the run's worker thread.
struct RenameRunContext {
    LibraryDatabase& database;
    ReviewDismissalStore* dismissals;
    const RenameRunHooks& hooks;
    AuditLog audit;
    RenameRunSettings settings;
    OrganiseLayoutChoice layouts;
    std::optional<ChosenNames> chosen;
    QString batchId;
    QList<SidecarRenameOutcome> sidecarIssues;
    QStringList unrecorded;
    QStringList renamedSources;
    // The disk steps written down ahead for the current chunk of items,
    // until a step takes each.
    PlannedFileSteps planned{database};
    // The current chunk's renamed items, recorded together at its end.
    std::vector<RenamedGroup> renamedGroups = {};
    // The names of the folders the current chunk's videos are in, read once
    // as the chunk is planned and kept current by the run's own renames, so
    // a video's sidecars are sought without reading its folder again.
    QHash<QString, FolderNames> chunkFolders = {};
    // The names each of those folders gained or lost by the chunk's renames
    // so far, in the folders' order.
    QHash<QString, TouchedNames> chunkTouchedNames = {};
    // The real paths of the folders the current chunk's targets were checked
    // against, looked up once each as the chunk is planned.
    RealFolderCache realFolders = {};
};

}  // namespace vlx
