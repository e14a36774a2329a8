#pragma once

#include "app/automation/notifications/notification_endpoints.h"

#include <QString>

namespace vlx {

// The line under an endpoint's name in the list: its type in capitals, how
// many events it is subscribed to, whether it signs and how it logs in, e.g.
// "WEBHOOK · 3 events · HMAC signed · bearer auth".
QString endpointDetailsLine(const NotificationEndpoint& endpoint);

}  // namespace vlx
