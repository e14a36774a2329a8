#include "app/shell/notification_wiring.h"

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/automation/notifications/notification_service.h"
#include "app/core/notification_hook.h"
#include "app/shell/app_providers.h"

#include <QDebug>

namespace vlx {

void installNotifications(AppProviders& providers) {
    VlxSecureStorage* secrets = providers.core().secrets();
    if (!secrets) {
        qWarning().noquote() << QStringLiteral("Notifications: no secure store, events are only logged");
        return;
    }
    // The providers own the store and outlive the service (removeNotifications runs first).
    const std::shared_ptr<VlxSecureStorage> store(secrets, [](VlxSecureStorage*) {});
    NotificationService::Runner runner = [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground(std::move(work));
    };
    NotificationService::installShared(
        std::make_shared<NotificationService>(providers.core().settings(), store, InAppNoticeCenter::instance(),
                                              std::move(runner), providers.core().clock()));
    installNotificationSender([](const QString& eventName, const nlohmann::ordered_json& details) {
        const std::optional<NotificationEvent> event = notificationEventFromName(eventName);
        if (!event) {
            qWarning().noquote() << QStringLiteral("Notifications: unknown event %1 not sent").arg(eventName);
            return;
        }
        notify(*event, details);
    });
}

void removeNotifications() {
    removeNotificationSender();
    NotificationService::installShared(nullptr);
}

}  // namespace vlx
