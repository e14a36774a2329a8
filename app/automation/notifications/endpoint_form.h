#pragma once

#include "app/automation/notifications/notification_endpoints.h"
#include "app/base/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What the endpoint editor holds: one text per field as typed, the choices,
// the switches and the ticked events. Texts typed for another type than the
// chosen one are kept while the editor is open but never saved.
struct EndpointForm {
    QString type = QStringLiteral("webhook");  // "webhook", "ntfy" or "smtp"
    QString url;
    bool hmacEnabled = false;
    QString hmacSecret;
    QString authMode = QStringLiteral("none");  // "none", "bearer", "basic" or "header"
    QString authHeaderName;
    QString authCredential;
    QString ntfyToken;
    int ntfyPriority = 3;
    QString ntfyTags;
    QString smtpHost;
    QString smtpPort = QStringLiteral("587");
    QString smtpUser;
    QString smtpPassword;
    QString smtpRecipient;
    bool redactPaths = true;
    std::vector<NotificationEvent> tickedEvents;  // in the order they were ticked
    // The endpoint being edited; none while adding.
    std::optional<NotificationEndpoint> edited;

    bool isEdit() const { return edited.has_value(); }
};

// The editor's starting values for an endpoint being edited: its fields, the
// secrets that were loaded, priority 3 and port "587" when none is stored,
// and an empty password.
EndpointForm endpointFormForEditing(const EndpointWithSecrets& endpoint);

// Whether the form can be saved; it refuses with the first reason it cannot.
// Besides the checks of each field, every text that reaches a request header
// or an SMTP command is refused when it holds a line break or a NUL, and the
// mail addresses when they hold "<" or ">".
[[nodiscard]] Result<void> checkEndpointForm(const EndpointForm& form);

// The endpoint and secrets of a form that validated. A new endpoint's id is
// `nowMsecsSinceEpoch` in decimal; an edited one keeps its id and the
// subscriptions it holds under names this version does not know.
EndpointWithSecrets endpointFromForm(const EndpointForm& form, qint64 nowMsecsSinceEpoch);

}  // namespace vlx
