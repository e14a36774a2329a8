#include "app/yard/actions/yard_rename_plan.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/yard/actions/yard_item_actions.h"
#include "app/yard/batch/batch_rename_item.h"
#include "app/yard/batch/rename_run_context.h"
#include "app/yard/batch/rename_target.h"

#include <QFileInfo>
#include <QHash>

namespace vlx {

namespace {

QString namesUnreadableMessage() {
    return QStringLiteral(
        "VLX could not read the names you chose for shows and films, and renaming now would use the service's names "
        "instead. Try again; if it keeps happening, restart VLX.");
}

// The subtitles the run's own sidecar plan leaves where they are when the
// video moves from `from` to `to`. The video has not moved yet: it counts
// among the folder's videos as the renamed one will when it stays in the
// folder, and not when it leaves. A folder that cannot be read is the run's
// to report; here it predicts nothing.
std::vector<SidecarRenameOutcome> subtitlesLeftBehind(const QString& from, const QString& to) {
    const bool leavesFolder = videoFolderOf(to) != videoFolderOf(from);
    auto planned = planSubtitleSidecarRenames(to, from, nullptr, leavesFolder);
    std::vector<SidecarRenameOutcome> kept;
    if (!planned) return kept;
    for (SidecarRenameOutcome& outcome : planned->outcomes) {
        if (!outcome.to) kept.push_back(std::move(outcome));
    }
    return kept;
}

}  // namespace

Result<std::vector<PlannedRename>> planYardRename(LibraryDatabase& database,
                                                                 const RenameRunSettings& settings,
                                                                 const QList<qint64>& ids) {
    auto ready = database.run([&ids](DbSession& session) { return readyItemsByIds(session, ids); });
    if (!ready) return tl::make_unexpected(ready.error().message);
    std::optional<ChosenNames> chosen = readChosenNames(database, QStringLiteral("Rename"));
    if (!chosen) return tl::make_unexpected(namesUnreadableMessage());

    // The run's own naming step reads only the settings, the layouts and the
    // chosen names; the hooks stay unused here.
    const RenameRunHooks hooks;
    const RenameRunContext run{database,
                               nullptr,
                               hooks,
                               AuditLog(database, SystemClock::instance()),
                               settings,
                               parseOrganiseLayout(settings.naming.organiseKey),
                               std::move(chosen),
                               {},
                               {},
                               {},
                               {}};

    QHash<qint64, MediaItem> byId;
    for (MediaItem& item : *ready) byId.insert(item.id, std::move(item));
    std::vector<PlannedRename> plan;
    for (qint64 id : ids) {
        auto found = byId.find(id);
        if (found == byId.end()) continue;
        MediaItem item = *found;
        byId.erase(found);
        refreshProposalBeforeRename(item, run);
        PlannedRename entry{item.id, item.fileName, item.newName, renameTargetPath(item, run.layouts), {}};
        if (settings.renameSubtitlesWithVideo && entry.targetPath && *entry.targetPath != item.originalPath)
            entry.keptSubtitles = subtitlesLeftBehind(item.originalPath, *entry.targetPath);
        plan.push_back(std::move(entry));
    }
    return plan;
}

QList<qint64> idsStillPlanned(const std::vector<PlannedRename>& confirmed, const std::vector<PlannedRename>& now) {
    QHash<qint64, const PlannedRename*> current;
    for (const PlannedRename& entry : now) current.insert(entry.id, &entry);
    QList<qint64> ids;
    for (const PlannedRename& entry : confirmed) {
        const PlannedRename* again = current.value(entry.id);
        if (again && again->finalName == entry.finalName && again->targetPath == entry.targetPath)
            ids.push_back(entry.id);
    }
    return ids;
}

Result<QList<qint64>> confirmedRenameIds(LibraryDatabase& database, const RenameRunSettings& settings,
                                                        const std::vector<PlannedRename>& confirmed,
                                                        bool removeNoAction) {
    if (removeNoAction) {
        auto removed = database.run([](DbSession& session) { return removeNoActionItems(session); });
        if (!removed) return tl::make_unexpected(removed.error().message);
    }
    QList<qint64> ids;
    for (const PlannedRename& entry : confirmed) ids.push_back(entry.id);
    auto now = planYardRename(database, settings, ids);
    if (!now) return tl::make_unexpected(now.error());
    return idsStillPlanned(confirmed, *now);
}

}  // namespace vlx
