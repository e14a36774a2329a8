#include "app/shell/ui/subtitle_screens.h"

#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/library_screens.h"
#include "app/subtitles/ui/manager/subtitle_manager_page.h"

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
    ReviewCardServices cards{subtitleEditorEnvironment(providers), &providers.core().settings()};
    auto* page = new SubtitleManagerPage(std::move(services), std::move(cards));
    QObject::connect(page, &SubtitleManagerPage::firstShown, page,
                     [&shell] { shell.showCoachTipFor(QStringLiteral("subtitleManagerOpened")); });
    return page;
}

}  // namespace vlx
