#pragma once

#include "app/automation/notifications/notification_channels.h"

#include <optional>

#include "app/base/result.h"

namespace vlx {

// Sends to the endpoint by its type ("webhook", "ntfy", "smtp"); nothing for
// any other type, "none" included.
std::optional<NotificationSendOutcome> sendToEndpoint(const NotificationChannelContext& context,
                                                      const NotificationEndpoint& endpoint, NotificationEvent event,
                                                      const NotificationDetails& details);

// Serves the stored endpoints (read afresh) that subscribe to the event, one
// after another in list order; a failure is logged and the next endpoint is
// served. Nothing is retried and nothing reaches the caller. Stops between
// endpoints once the context's cancel flag is raised. Blocks: run it on a
// worker.
void deliverToEndpoints(const NotificationChannelContext& context, NotificationEvent event,
                        const NotificationDetails& details);

// The endpoint screen's test: the test details as a "renameBatchComplete"
// event, whatever the endpoint subscribes to. Succeeds only when the peer took
// it; a send that did not go out (online mode off, an internal address,
// incomplete SMTP settings) or that failed (refused login or recipient, no
// connection) gives the reason. Blocks: run it on a worker.
Result<void> sendTestNotification(const NotificationChannelContext& context,
                                                 const NotificationEndpoint& endpoint);

}  // namespace vlx
