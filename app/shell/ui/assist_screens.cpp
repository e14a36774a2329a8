/*
 * Assembles the settings page from services of the application's providers and hands it back
 * without a parent, so the caller must take ownership.
 */
#include "app/shell/ui/assist_screens.h"

#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/naming/ui/assist/pattern_assist_settings_page.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

namespace vlx {

QWidget* makePatternAssistSettingsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // Both callbacks reach the providers by reference, so the providers must outlive the page.
    PatternAssistSettingsServices services{
        .settings = &providers.core().settings(),
        .secrets = providers.core().secrets(),
        .enableOnlineMode =
            [&providers] {
                // Written before the signal goes out, so a page that reads the settings again on
                // changed() finds online mode already on.
                writeUseOnlineMode(providers.core().settings(), true);
                // Pages that show the general settings follow the change.
                Q_EMIT providers.shell().appController().changed();
            },
        .runInBackground = backgroundRunner(providers),
    };
    return new PatternAssistSettingsPage(std::move(services));
}

}  // namespace vlx
