#pragma once

#include "app/automation/notifications/notification_events.h"

#include <QString>

#include <optional>

#include "app/base/result.h"

namespace vlx {

// What an event becomes for an in-app notice.
struct NotificationPayload {
    QString title;
    std::optional<QString> summary;
    // Error notices stay until dismissed and are drawn in the error colour.
    bool isError = false;

    bool operator==(const NotificationPayload&) const = default;
};

// The short title and summary of an event's notice, from the few detail keys
// the event's rule reads; missing keys and values of an unexpected kind never
// fail it. The one failure: `storageUnreachable` whose "folders" or "reasons"
// is there but not a list (the error says which).
Result<NotificationPayload> buildNotificationPayload(NotificationEvent event,
                                                                    const NotificationDetails& details);

}  // namespace vlx
