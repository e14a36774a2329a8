#include "app/shell/ui/cleanup_screens.h"

#include "app/rename/cleanup/cleanup_tabs.h"
#include "app/rename/ui/cleanup/cleanup_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/settings_shell.h"

#include <QPointer>

namespace vlx {

CleanupTabChoice& cleanupTabChoice(ShellContext& shell) {
    if (auto* made = shell.findChild<CleanupTabChoice*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new CleanupTabChoice(&shell);
}

QWidget* makeCleanupPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The settings open over the page, which exists only once the services
    // are made.
    auto page = std::make_shared<QPointer<QWidget>>();
    CleanupScreenServices services{
        providers.database(),
        providers.settings(),
        providers.auditLog(),
        providers.processingCenter(),
        providers.preservedOriginals(),
        [&providers](std::function<void(std::stop_token)> work) { providers.runInBackground(std::move(work)); },
        [page] {
            if (*page) openSettingsDialog(*page, SettingsCategory::StorageBackups);
        },
    };
    auto* cleanup = new CleanupPage(services, cleanupTabChoice(shell));
    *page = cleanup;
    return cleanup;
}

}  // namespace vlx
