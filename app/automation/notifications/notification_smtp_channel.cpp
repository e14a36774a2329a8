#include "app/automation/notifications/notification_channels.h"

#include "app/automation/notifications/notification_messages.h"
#include "app/automation/notifications/path_redaction.h"
#include "app/core/clock.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

using Outcome = NotificationSendOutcome;

// The relay's entries in the order they are read.
constexpr std::array<EndpointSecret, 5> kRelayEntries = {EndpointSecret::smtpHost, EndpointSecret::smtpPort,
                                                         EndpointSecret::smtpUser, EndpointSecret::smtpRecipient,
                                                         EndpointSecret::smtpPassword};

Outcome smtpError(const QString& error) {
    qWarning().noquote() << QStringLiteral("NotificationService: SMTP error: ") + error;
    return Outcome::hasFailed(error);
}

}  // namespace

NotificationSendOutcome sendSmtpNotification(const NotificationChannelContext& context,
                                             const NotificationEndpoint& endpoint, NotificationEvent event,
                                             const NotificationDetails& details) {
    std::array<std::optional<QString>, kRelayEntries.size()> stored;
    for (std::size_t i = 0; i < kRelayEntries.size(); ++i) {
        const auto value = context.secrets.readSecret(endpointSecretKey(kRelayEntries[i], endpoint.id));
        if (!value)
            return Outcome::hasFailed(QStringLiteral("The secure store could not be read: ") + value.error().message);
        stored[i] = *value;
    }
    if (std::any_of(stored.begin(), stored.end(), [](const auto& value) { return !value.has_value(); })) {
        qWarning().noquote() << QStringLiteral("NotificationService: SMTP config incomplete for ") + endpoint.id;
        return Outcome::wasNotSent(QStringLiteral("The SMTP settings are incomplete"));
    }
    const auto& [host, portText, user, recipient, password] = stored;

    const NotificationDetails shown = endpoint.redactPaths ? redactDetailPaths(details) : details;
    const auto body = notificationMailBody(event, shown, context.clock.now());
    if (!body) return smtpError(body.error());
    bool isNumber = false;
    const int port = portText->trimmed().toInt(&isNumber);
    if (!isNumber) return smtpError(QStringLiteral("The SMTP port \"%1\" is not a whole number").arg(*portText));

    SmtpTransportOptions transport = context.options.smtp;
    transport.cancel = context.cancel;
    const SmtpRelay relay{*host, port, *user, *password, *recipient};
    const auto sent = sendSmtpMail(relay, SmtpMessage{notificationMailSubject(event), *body}, transport);
    if (!sent) return smtpError(sent.error());
    qInfo().noquote() << QStringLiteral("NotificationService: SMTP sent to ") + *recipient;
    return Outcome::wasDelivered();
}

}  // namespace vlx
