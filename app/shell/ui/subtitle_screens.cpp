#include "app/shell/ui/subtitle_screens.h"

#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/library_screens.h"
#include "app/subtitles/sync/sync_result_store.h"
#include "app/subtitles/ui/manager/subtitle_manager_page.h"
#include "app/subtitles/verify/sync_debug_report.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

namespace vlx {

QWidget* makeSubtitleManagerPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    SubtitleManagerServices services;
    services.streams.database = providers.db().databaseHandle();
    services.streams.gate = &providers.core().gate();
    services.streams.scanRunning = [&scanner = providers.library().libraryScanner()] {
        return scanner.isScanRunning();
    };
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground(std::move(work));
    };
    services.settings = &providers.core().settings();
    services.sync.runInBackground = services.runInBackground;
    services.sync.resultFolder = syncResultFolderIn(providers.core().appDataFolder());
    services.sync.lane = &shell.subtitleOffsetLane();
    services.sync.processing = &providers.core().processingCenter();
    ReviewCardServices cards{subtitleEditorEnvironment(providers), &providers.core().settings()};
    SubtitleSyncTabHooks syncHooks;
    syncHooks.openOffsetHistory = [&shell] {
        shell.openTrackRecord(QStringLiteral("Subtitle Manager"), QStringLiteral("subtitle_offset"));
    };
    syncHooks.saveDebugReport = [folder = providers.core().appDataFolder()](const AudioSyncResult& result) {
        const SubtitleSyncDebugReport report(
            folder,
            [](const QString& text) -> Result<void> {
                QApplication::clipboard()->setText(text);
                return {};
            },
            QCoreApplication::applicationVersion());
        return report.exportReport(result, result.videoPath);
    };
    auto* page = new SubtitleManagerPage(std::move(services), std::move(cards), std::move(syncHooks));
    QObject::connect(page, &SubtitleManagerPage::firstShown, page,
                     [&shell] { shell.showCoachTipFor(QStringLiteral("subtitleManagerOpened")); });
    return page;
}

}  // namespace vlx
