#pragma once

#include "app/db/audit_log.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/rename/batch/rename_journal.h"
#include "app/rename/batch/rename_run_hooks.h"
#include "app/rename/batch/rename_target.h"
#include "app/rename/naming/chosen_names.h"
#include "app/rename/organise_layouts.h"
#include "app/rename/sidecars/subtitle_sidecar_rename.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class ReviewDismissalStore;

// One file of a renamed item's group: its Track Record entry, its journal
// step and its audit details.
struct FollowedFile {
    TrackRecordEntry entry;
    std::optional<qint64> journalId;
    std::optional<QString> auditChange;  // "subtitle-sidecar" for a subtitle
};

// An item whose file and sidecars have their new names and whose records are
// still to be written; its target stays reserved until they are.
struct RenamedGroup {
    const MediaItem* item;
    QString oldPath;
    QString newPath;
    QList<FollowedFile> files;  // the video first
    std::optional<TargetPathReservation> reservation;
};

// What one rename run reads at its start and gathers as it goes. Belongs to
// the run's worker thread.
struct RenameRunContext {
    LibraryDatabase& database;
    ReviewDismissalStore* dismissals;
    const RenameRunHooks& hooks;
    RenameJournal& journal;
    AuditLog audit;
    RenameRunSettings settings;
    OrganiseLayoutChoice layouts;
    std::optional<ChosenNames> chosen;
    QString batchId;
    QList<SidecarRenameOutcome> sidecarIssues;
    QStringList unrecorded;
    QStringList renamedSources;
    // The journal steps written ahead for the current chunk of items, by
    // source and target, until their disk step takes them.
    QHash<QString, qint64> plannedSteps = {};
    // The current chunk's renamed items, recorded together at its end.
    std::vector<RenamedGroup> renamedGroups = {};
    // The names of the folders the current chunk's videos are in, read once
    // as the chunk is planned and kept current by the run's own renames, so
    // a video's sidecars are sought without reading its folder again.
    QHash<QString, FolderNames> chunkFolders = {};
    // The real paths of the folders the current chunk's targets were checked
    // against, looked up once each as the chunk is planned.
    RealFolderCache realFolders = {};
};

// The key of a planned step in `RenameRunContext::plannedSteps`.
inline QString plannedStepKey(const QString& source, const QString& target) {
    return source + QChar(0) + target;
}

// The id of the step written ahead for `source` to `target`, taken out of the
// run's planned steps; none when the plan did not have it.
inline std::optional<qint64> takePlannedStep(RenameRunContext& run, const QString& source, const QString& target) {
    const QString key = plannedStepKey(source, target);
    if (!run.plannedSteps.contains(key)) return std::nullopt;
    return run.plannedSteps.take(key);
}

}  // namespace vlx
