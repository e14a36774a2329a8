#include "app/shell/ui/notification_screens.h"

#include "app/automation/ui/reports_notifications_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"

namespace vlx {

QWidget* makeReportsNotificationsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    NotificationSettingsServices services;
    services.settings = &providers.settings();
    services.secrets = providers.secrets();
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.runInBackground(std::move(work));
    };
    services.confirmRemove = &askToRemoveEndpoint;
    return new ReportsNotificationsPage(std::move(services));
}

}  // namespace vlx
