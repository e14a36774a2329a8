#include "app/shell/watchfolder_wiring.h"

#include "app/automation/triggers/watchfolder_service.h"
#include "app/core/core_provider.h"
#include "app/core/path_helpers.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/library/scan/path_access_guard.h"
#include "app/rename/rename_provider.h"
#include "app/rename/yard/intake/switching_yard_intake.h"
#include "app/rename/yard/switching_yard_state.h"

#include <QDebug>

namespace vlx {
namespace {

// The newest Switching Yard item taken in from `path`, by its on-disk spelling first.
std::optional<qint64> newestItemFrom(LibraryDatabase& database, const QString& path) {
    for (const QString& spelling : {resolveOnDiskCase(path), path}) {
        auto id = database.run([&](DbSession& session) {
            return session.queryValue("SELECT id FROM media_items WHERE original_path = ? ORDER BY id DESC LIMIT 1",
                                      {spelling});
        });
        if (id && *id) return std::get<qint64>(**id);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<WatchfolderService> makeWatchfolderService(CoreProvider& core, DbProvider& db, RenameProvider& rename,
                                                           PipelineRunSink* pipelines) {
    std::shared_ptr<LibraryDatabase> database = db.databaseHandle();
    SwitchingYardIntake& intake = rename.yardIntake();
    SwitchingYardState& yard = rename.switchingYard();

    WatchfolderServiceParts parts;
    parts.database = database;
    parts.guard = &pathAccessGuardInstance();
    parts.pipelines = pipelines;
    parts.clock = &core.clock();
    parts.runInBackground = [&core](std::function<void(std::stop_token)> work) { core.runInBackground(std::move(work)); };
    parts.refreshAllowedFolders = [&core, database] {
        if (auto collected = collectAllowedRoots(pathAccessGuardInstance(), *database, core.settings(),
                                                 core.appDataFolder());
            !collected) {
            qWarning().noquote() << QStringLiteral("WatchfolderService: allowed folders not refreshed: ") +
                                        collected.error().message;
        }
    };
    parts.onReady = [&intake, &yard, &core, database](const QString& path, const WatchfolderConfig& folder) {
        const bool autoRename = folder.autoRenameOnMatch;
        // The intake belongs to the UI thread.
        QMetaObject::invokeMethod(&intake, [&intake, &yard, &core, database, path, autoRename] {
            qInfo().noquote() << QStringLiteral("[Watchfolder] File ready: %1 (autoRename=%2)")
                                     .arg(path, autoRename ? QStringLiteral("true") : QStringLiteral("false"));
            intake.processPaths({path}, [&yard, &core, database, path, autoRename](const Result<IntakeAdded>& added) {
                if (!added) {
                    qWarning().noquote() << QStringLiteral("[Watchfolder] The Switching Yard did not take %1: %2")
                                                .arg(path, added.error());
                    return;
                }
                qInfo().noquote() << QStringLiteral("[Watchfolder] The Switching Yard took %1 item(s) from %2")
                                         .arg(added->added)
                                         .arg(path);
                if (added->added < 1 || !autoRename) return;
                core.runInBackground([&yard, database, path](std::stop_token) {
                    if (const auto id = newestItemFrom(*database, path)) yard.addAutoRenameIds({*id});
                });
            });
        });
    };
    return std::make_unique<WatchfolderService>(std::move(parts));
}

}  // namespace vlx
