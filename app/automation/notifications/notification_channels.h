#pragma once

#include "app/automation/notifications/notification_address_guard.h"
#include "app/automation/notifications/notification_endpoints.h"
#include "app/automation/notifications/smtp_mail.h"
#include "app/core/net/http_client.h"

#include <QString>

#include <atomic>

namespace vlx {

class Clock;
class SettingsStore;

// How one send to one endpoint ended.
struct NotificationSendOutcome {
    enum class Kind {
        delivered,  // the peer took it (a webhook or ntfy reply of any status counts)
        notSent,    // deliberately not sent: online mode off, an address that does not parse or is
                    // internal, SMTP settings missing; nobody was contacted
        failed,     // the store, the connection, the time limit or the peer failed it
    };
    Kind kind = Kind::delivered;
    // Empty when delivered; otherwise a sentence for the log and the endpoint test.
    QString reason;

    static NotificationSendOutcome wasDelivered() { return {}; }
    static NotificationSendOutcome wasNotSent(QString why) { return {Kind::notSent, std::move(why)}; }
    static NotificationSendOutcome hasFailed(QString why) { return {Kind::failed, std::move(why)}; }
};

struct NotificationChannelOptions {
    NotificationAddressPolicy addresses;
    // 10 s to connect, 15 s to hand the request over, 15 s for the reply.
    HttpTimeLimits httpLimits;
    SmtpTransportOptions smtp;
};

// What a send reads: the settings (online mode), the secure store (every
// secret is read afresh at each send), the clock of the timestamps, the
// options, and a flag that abandons a send under way when the program closes.
struct NotificationChannelContext {
    const SettingsStore& settings;
    VlxSecureStorage& secrets;
    const Clock& clock;
    const NotificationChannelOptions& options;
    const std::atomic_bool* cancel = nullptr;
};

// The three channels. Each blocks (secure store, network): run them on a
// worker. Each writes its own log lines; none throws.

// A JSON POST, signed with HMAC-SHA-256 when the endpoint asks and its secret
// is stored, with the endpoint's authorisation header.
NotificationSendOutcome sendWebhookNotification(const NotificationChannelContext& context,
                                                const NotificationEndpoint& endpoint, NotificationEvent event,
                                                const NotificationDetails& details);

// A plain-text POST to an ntfy topic with its title, priority, tags and token.
NotificationSendOutcome sendNtfyNotification(const NotificationChannelContext& context,
                                             const NotificationEndpoint& endpoint, NotificationEvent event,
                                             const NotificationDetails& details);

// A mail through the relay stored for the endpoint. Online mode does not
// stop it: the relay is the user's own.
NotificationSendOutcome sendSmtpNotification(const NotificationChannelContext& context,
                                             const NotificationEndpoint& endpoint, NotificationEvent event,
                                             const NotificationDetails& details);

}  // namespace vlx
