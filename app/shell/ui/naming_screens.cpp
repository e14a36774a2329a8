/*
 * Connects the naming settings page to the application controller in both directions. What the
 * user changes goes through a set of write callbacks to the controller's setters, whose results
 * travel back to the page, and the controller's change signal refreshes the page. The callbacks
 * hold the controller by reference, so it has to outlive the page.
 */
#include "app/shell/ui/naming_screens.h"

#include "app/naming/ui/naming_page/naming_settings_page.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

namespace vlx {

namespace {

NamingSettingsWrites controllerWrites(AppController& controller) {
    return NamingSettingsWrites{
        .preset = [&controller](const QString& id) { return controller.setNamingPreset(id); },
        .layouts =
            [&controller](const OrganiseLayoutChoice& layouts) { return controller.setOrganiseLayouts(layouts); },
        .moviesIncludeYear = [&controller](bool on) { return controller.setMoviesIncludeYear(on); },
        .multiEpisodeTitleMode =
            [&controller](const QString& mode) { return controller.setMultiEpisodeTitleMode(mode); },
        .wordCapitalization = [&controller](const QString& mode) { return controller.setWordCapitalization(mode); },
        .dropCharacters = [&controller](const QString& text) { return controller.setNamingDropCharacters(text); },
        .postRenameSwitch =
            [&controller](PostRenameSwitch which, bool on) {
                // The lambda's return type is deduced, so the four setters and the fallback have
                // to give exactly the same type. With no default case, the compiler can warn when
                // a new enumerator has no setter here; a value outside the enum falls through to a
                // default result and calls no setter.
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
            },
    };
}

}  // namespace

QWidget* makeNamingSettingsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    AppController& controller = providers.shell().appController();
    auto* page = new NamingSettingsPage(NamingPageServices{
        .settings = &providers.core().settings(),
        .writes = controllerWrites(controller),
        .runInBackground = backgroundRunner(providers),
        .confirmRestoreTemplates = {},  // the standard dialog
    });
    // With the page as receiver, Qt drops the connection when the page is destroyed, while the
    // controller lives on.
    QObject::connect(&controller, &AppController::changed, page, &NamingSettingsPage::refresh);
    return page;
}

}  // namespace vlx
