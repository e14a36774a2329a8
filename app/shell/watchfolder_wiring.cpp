#include "app/shell/watchfolder_wiring.h"

#include "app/automation/triggers/watchfolder_service.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/rename_provider.h"
#include "app/yard/switching_yard_state.h"

#include <QDebug>

namespace vlx {

std::unique_ptr<WatchfolderService> makeWatchfolderService(CoreProvider& core, DbProvider& db, RenameProvider& rename,
                                                           PipelineRunSink* pipelines) {
    std::shared_ptr<LibraryDatabase> database = db.databaseHandle();
    SwitchingYardIntake& intake = rename.yardIntake();
    SwitchingYardState& yard = rename.switchingYard();

    return std::make_unique<WatchfolderService>(WatchfolderServiceParts{
        .database = database,
        .guard = &pathAccessGuardInstance(),
        .clock = &core.clock(),
        .onReady =
            [&intake, &yard](const QString& path, const WatchfolderConfig& folder) {
                const bool autoRename = folder.autoRenameOnMatch;
                // The intake belongs to the UI thread.
                QMetaObject::invokeMethod(&intake, [&intake, &yard, path, autoRename] {
                    qInfo().noquote() << QStringLiteral("[Watchfolder] File ready: %1 (autoRename=%2)")
                                             .arg(path, autoRename ? QStringLiteral("true") : QStringLiteral("false"));
                    intake.processPaths({path}, [&yard, path, autoRename](const Result<IntakeAdded>& added) {
                        if (!added) {
                            qWarning().noquote()
                                << QStringLiteral("[Watchfolder] The Switching Yard did not take %1: %2")
                                       .arg(path, added.error());
                            return;
                        }
                        qInfo().noquote() << QStringLiteral("[Watchfolder] The Switching Yard took %1 item(s) from %2")
                                                 .arg(added->added)
                                                 .arg(path);
                        if (autoRename && !added->ids.isEmpty()) yard.addAutoRenameIds(added->ids);
                    });
                });
            },
        .pipelines = pipelines,
        .runInBackground =
            [&core](std::function<void(std::stop_token)> work) { core.runInBackground(std::move(work)); },
        .refreshAllowedFolders =
            [&core, database] {
                if (auto collected = collectAllowedRoots(pathAccessGuardInstance(), *database, core.settings(),
                                                         core.appDataFolder());
                    !collected) {
                    qWarning().noquote() << QStringLiteral("WatchfolderService: allowed folders not refreshed: ") +
                                                collected.error().message;
                }
            },
    });
}

}  // namespace vlx
