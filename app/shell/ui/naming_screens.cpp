#include "app/shell/ui/naming_screens.h"

#include "app/naming/ui/naming_page/naming_settings_page.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

namespace vlx {

namespace {

NamingSettingsWrites controllerWrites(AppController& controller) {
    NamingSettingsWrites writes;
    writes.preset = [&controller](const QString& id) { return controller.setNamingPreset(id); };
    writes.layouts = [&controller](const OrganiseLayoutChoice& layouts) {
        return controller.setOrganiseLayouts(layouts);
    };
    writes.moviesIncludeYear = [&controller](bool on) { return controller.setMoviesIncludeYear(on); };
    writes.multiEpisodeTitleMode = [&controller](const QString& mode) {
        return controller.setMultiEpisodeTitleMode(mode);
    };
    writes.wordCapitalization = [&controller](const QString& mode) { return controller.setWordCapitalization(mode); };
    writes.dropCharacters = [&controller](const QString& text) { return controller.setNamingDropCharacters(text); };
    writes.postRenameSwitch = [&controller](PostRenameSwitch which, bool on) {
        switch (which) {
            case PostRenameSwitch::AutoEmbed:
                return controller.setAutoEmbedAfterRename(on);
            case PostRenameSwitch::AutoWriteNfo:
                return controller.setAutoWriteNfoAfterRename(on);
            case PostRenameSwitch::RenameSubtitles:
                return controller.setRenameSubtitlesWithVideo(on);
            case PostRenameSwitch::AutoRescanServers:
                return controller.setAutoRescanServersAfterRename(on);
        }
        return NamingSettingsWrites::Written{};
    };
    return writes;
}

}  // namespace

QWidget* makeNamingSettingsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    AppController& controller = providers.shell().appController();
    auto* page = new NamingSettingsPage(NamingPageServices{
        &providers.core().settings(), controllerWrites(controller), backgroundRunner(providers), {}});
    QObject::connect(&controller, &AppController::changed, page, &NamingSettingsPage::refresh);
    return page;
}

}  // namespace vlx
