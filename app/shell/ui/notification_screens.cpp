/*
 * Assembles the reports and notifications page and gives it a way to send a test to one endpoint,
 * which looks the running service up at each call rather than when the page is built.
 */
#include "app/shell/ui/notification_screens.h"

#include "app/automation/notifications/notification_service.h"
#include "app/automation/ui/reports_notifications_page.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

#include <QPromise>

namespace vlx {
namespace {

using TestOutcome = Result<void>;

QFuture<TestOutcome> sendEndpointTest(const NotificationEndpoint& endpoint) {
    if (const std::shared_ptr<NotificationService> service = NotificationService::shared()) {
        return service->sendTest(endpoint);
    }
    // Before start-up installed the service, or after the close removed it.
    QPromise<TestOutcome> promise;
    // The promise is started, given its result and finished here, so the caller gets a future that
    // is already complete. The refusal arrives as an error value, in the same type as a real
    // test's outcome.
    promise.start();
    promise.addResult(TestOutcome(tl::unexpected(QStringLiteral("Notifications are not running."))));
    promise.finish();
    return promise.future();
}

}  // namespace

QWidget* makeReportsNotificationsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return new ReportsNotificationsPage({.settings = &providers.core().settings(),
                                         .secrets = providers.core().secrets(),
                                         .runInBackground = backgroundRunner(providers),
                                         .sendTest = &sendEndpointTest,
                                         .confirmRemove = &askToRemoveEndpoint});
}

}  // namespace vlx
