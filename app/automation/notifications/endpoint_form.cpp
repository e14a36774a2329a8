#include "app/automation/notifications/endpoint_form.h"

#include "app/automation/notifications/notification_text_safety.h"

namespace vlx {
namespace {

const QString kWebhook = QStringLiteral("webhook");
const QString kNtfy = QStringLiteral("ntfy");
const QString kSmtp = QStringLiteral("smtp");

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<int> portNumber(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) return std::nullopt;
    return port;
}

QString lineBreakError(const QString& field) {
    return field + QStringLiteral(" must not contain line breaks or null characters.");
}

QString credentialLabel(const QString& authMode) {
    if (authMode == QStringLiteral("basic")) return QStringLiteral("Credentials");
    if (authMode == QStringLiteral("bearer")) return QStringLiteral("Bearer token");
    return QStringLiteral("Header value");
}

std::optional<QString> firstSmtpError(const EndpointForm& form) {
    if (form.smtpHost.trimmed().isEmpty()) return QStringLiteral("SMTP host is required.");
    if (!portNumber(form.smtpPort)) return QStringLiteral("SMTP port must be between 1 and 65535.");
    if (form.smtpUser.trimmed().isEmpty()) return QStringLiteral("SMTP username is required.");
    if (form.smtpRecipient.trimmed().isEmpty()) return QStringLiteral("SMTP recipient is required.");
    if (!form.isEdit() && form.smtpPassword.isEmpty()) return QStringLiteral("SMTP password is required.");
    // Every one of these reaches a command line of the mail dialogue.
    if (holdsLineBreakingCharacter(form.smtpHost)) return lineBreakError(QStringLiteral("SMTP host"));
    if (holdsLineBreakingCharacter(form.smtpUser)) return lineBreakError(QStringLiteral("SMTP username"));
    if (!isSafeMailAddressText(form.smtpUser.trimmed())) {
        return QStringLiteral("SMTP username must not contain \"<\" or \">\".");
    }
    if (holdsLineBreakingCharacter(form.smtpPassword)) return lineBreakError(QStringLiteral("SMTP password"));
    if (holdsLineBreakingCharacter(form.smtpRecipient)) return lineBreakError(QStringLiteral("SMTP recipient"));
    if (!isSafeMailAddressText(form.smtpRecipient.trimmed())) {
        return QStringLiteral("SMTP recipient must not contain \"<\" or \">\".");
    }
    return std::nullopt;
}

std::optional<QString> firstHttpError(const EndpointForm& form) {
    const QString url = form.url.trimmed();
    if (url.isEmpty()) return QStringLiteral("URL is required.");
    if (!url.startsWith(QStringLiteral("http://")) && !url.startsWith(QStringLiteral("https://"))) {
        return QStringLiteral("URL must start with http:// or https://.");
    }
    if (holdsLineBreakingCharacter(url)) return lineBreakError(QStringLiteral("URL"));
    if (form.type == kWebhook && form.authMode != QStringLiteral("none") &&
        holdsLineBreakingCharacter(form.authCredential)) {
        return lineBreakError(credentialLabel(form.authMode));
    }
    if (form.type == kNtfy) {
        if (holdsLineBreakingCharacter(form.ntfyToken)) return lineBreakError(QStringLiteral("Bearer token"));
        if (holdsLineBreakingCharacter(form.ntfyTags)) return lineBreakError(QStringLiteral("Tags"));
    }
    return std::nullopt;
}

}  // namespace

EndpointForm endpointFormForEditing(const EndpointWithSecrets& source) {
    const NotificationEndpoint& endpoint = source.endpoint;
    EndpointForm form;
    form.type = endpoint.type;
    form.url = endpoint.url;
    form.hmacEnabled = endpoint.hmacEnabled;
    form.hmacSecret = source.webhookSecret.value_or(QString());
    form.authMode = endpoint.authMode;
    form.authHeaderName = endpoint.authHeaderName.value_or(QString());
    form.authCredential = source.webhookAuth.value_or(QString());
    form.ntfyToken = source.ntfyToken.value_or(QString());
    form.ntfyPriority = source.ntfyPriority.value_or(3);
    form.ntfyTags = source.ntfyTags.value_or(QString());
    form.smtpHost = source.smtpHost.value_or(QString());
    form.smtpPort = source.smtpPort ? QString::number(*source.smtpPort) : QStringLiteral("587");
    form.smtpUser = source.smtpUser.value_or(QString());
    form.smtpRecipient = source.smtpRecipient.value_or(QString());
    form.redactPaths = endpoint.redactPaths;
    form.tickedEvents = endpoint.enabledEvents;
    form.edited = endpoint;
    return form;
}

Result<void> checkEndpointForm(const EndpointForm& form) {
    using Refused = tl::unexpected<QString>;
    if (form.type == kWebhook && form.authMode == QStringLiteral("header") &&
        !isValidAuthHeaderName(form.authHeaderName.trimmed())) {
        return Refused(QStringLiteral("Header name must be letters, digits, and hyphens only (e.g. X-Api-Key)."));
    }
    if (form.type == kWebhook && form.authMode == QStringLiteral("basic") && !form.authCredential.isEmpty() &&
        !form.authCredential.contains(u':')) {
        return Refused(QStringLiteral("Basic auth expects username:password in the credential field."));
    }
    if (auto error = form.type == kSmtp ? firstSmtpError(form) : firstHttpError(form))
        return Refused(std::move(*error));
    if (form.tickedEvents.empty()) return Refused(QStringLiteral("Pick at least one event to subscribe to."));
    return {};
}

EndpointWithSecrets endpointFromForm(const EndpointForm& form, qint64 nowMsecsSinceEpoch) {
    EndpointWithSecrets result;
    NotificationEndpoint& endpoint = result.endpoint;
    endpoint.id = form.edited ? form.edited->id : QString::number(nowMsecsSinceEpoch);
    endpoint.type = form.type;
    endpoint.enabledEvents = form.tickedEvents;
    if (form.edited) endpoint.otherEventNames = form.edited->otherEventNames;
    endpoint.redactPaths = form.redactPaths;
    const bool webhook = form.type == kWebhook;
    endpoint.hmacEnabled = webhook && form.hmacEnabled;
    endpoint.authMode = webhook ? form.authMode : QStringLiteral("none");
    if (webhook && form.authMode == QStringLiteral("header")) endpoint.authHeaderName = form.authHeaderName.trimmed();
    if (form.type == kSmtp) {
        endpoint.url = form.smtpHost.trimmed() + u':' + form.smtpPort.trimmed();
        result.smtpHost = form.smtpHost.trimmed();
        result.smtpPort = portNumber(form.smtpPort);
        result.smtpUser = form.smtpUser.trimmed();
        result.smtpRecipient = form.smtpRecipient.trimmed();
        result.smtpPassword = nonEmpty(form.smtpPassword);
        return result;
    }
    endpoint.url = form.url.trimmed();
    if (webhook) {
        result.webhookSecret = nonEmpty(form.hmacSecret);
        if (form.authMode != QStringLiteral("none")) result.webhookAuth = nonEmpty(form.authCredential);
    } else if (form.type == kNtfy) {
        result.ntfyToken = nonEmpty(form.ntfyToken);
        result.ntfyTags = nonEmpty(form.ntfyTags);
        result.ntfyPriority = form.ntfyPriority;
    }
    return result;
}

}  // namespace vlx
