#pragma once

#include "app/automation/notifications/notification_events.h"
#include "app/core/secure_storage.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class SettingsStore;

// One external destination of notifications. Everything secret about it
// (signing secret, credentials, tokens, the whole SMTP relay) lives in the
// secure store under keys made from its id (endpoint_secrets.h).
struct NotificationEndpoint {
    // A new endpoint's id is the time it was made, in milliseconds since 1970.
    QString id;
    // "webhook", "ntfy", "smtp" or "none"; other values are kept and never delivered to.
    QString type;
    // The webhook or ntfy address; for SMTP "host:port", for display only.
    QString url;
    // The events sent here, in the order they were ticked.
    std::vector<NotificationEvent> enabledEvents;
    // Subscriptions stored under names this version does not know (written by
    // a newer one): never delivered here, written back unchanged on every save.
    QStringList otherEventNames;
    bool hmacEnabled = false;
    // "none", "bearer", "basic" or "header".
    QString authMode = QStringLiteral("none");
    // The custom header's name in "header" mode.
    std::optional<QString> authHeaderName;
    // Send file names instead of full paths.
    bool redactPaths = true;

    bool subscribesTo(NotificationEvent event) const;
    bool operator==(const NotificationEndpoint&) const = default;
};

// The secure-store entries of an endpoint, in the order a removal deletes them.
enum class EndpointSecret {
    webhookSecret,  // HMAC secret
    webhookAuth,    // bearer token, "user:password", or the custom header's value
    smtpHost,
    smtpPort,  // decimal text
    smtpUser,  // login name, also the sender address
    smtpPassword,
    smtpRecipient,
    ntfyToken,
    ntfyPriority,  // 1 to 5 as decimal text
    ntfyTags,      // comma-separated
};

inline constexpr std::array<EndpointSecret, 10> kAllEndpointSecrets = {
    EndpointSecret::webhookSecret, EndpointSecret::webhookAuth, EndpointSecret::smtpHost,
    EndpointSecret::smtpPort,      EndpointSecret::smtpUser,    EndpointSecret::smtpPassword,
    EndpointSecret::smtpRecipient, EndpointSecret::ntfyToken,   EndpointSecret::ntfyPriority,
    EndpointSecret::ntfyTags,
};

// "webhook_secret_<id>" and the like.
QString endpointSecretKey(EndpointSecret which, const QString& endpointId);

// An endpoint with its secrets: what the editor is filled from and returns.
// Secrets that belong to another type than the endpoint's are none.
struct EndpointWithSecrets {
    NotificationEndpoint endpoint;
    std::optional<QString> webhookSecret;
    std::optional<QString> webhookAuth;
    std::optional<QString> ntfyToken;
    std::optional<int> ntfyPriority;
    std::optional<QString> ntfyTags;
    std::optional<QString> smtpHost;
    std::optional<int> smtpPort;
    std::optional<QString> smtpUser;
    std::optional<QString> smtpPassword;
    std::optional<QString> smtpRecipient;

    bool operator==(const EndpointWithSecrets&) const = default;
};

// The editor's secrets of the endpoint by its type. The SMTP password is never
// read back. Blocks on the secure store: call it on a worker.
Result<EndpointWithSecrets, SecureStoreError> loadEndpointSecrets(VlxSecureStorage& secrets,
                                                                        const NotificationEndpoint& endpoint);

// Writes the secrets of the endpoint's type; an absent or empty one deletes
// its entry. SMTP entries are written only when host, port, user name and
// recipient are all given, and an empty password keeps the stored one.
// Blocks on the secure store: call it on a worker.
Result<void, SecureStoreError> storeEndpointSecrets(VlxSecureStorage& secrets,
                                                          const EndpointWithSecrets& endpoint);

// The settings key that holds the endpoint list as JSON text.
inline constexpr char kNotificationEndpointsKey[] = "notification_endpoints";

// The JSON object of an endpoint: members in a fixed order, "authHeaderName"
// only when there is one, the unknown event names after the known ones.
nlohmann::ordered_json endpointToJson(const NotificationEndpoint& endpoint);
// Reads one stored object; the error says what is wrong with it.
Result<NotificationEndpoint> endpointFromJson(const nlohmann::ordered_json& object);

// The endpoints of the stored list, in stored order. An entry that cannot be
// read is left out here (one log line) but stays stored: saves keep it. A
// stored text that is not a JSON list reads as no endpoints.
std::vector<NotificationEndpoint> loadNotificationEndpoints(const SettingsStore& settings);

// Every change below stores the whole list, followed by the stored entries
// that cannot be read, so a damaged or newer entry is never lost by a save. A
// stored text that is not a JSON list at all is first copied, unchanged, to
// the key "notification_endpoints_unreadable_<milliseconds>".

// Adds the endpoint at the end of the stored list.
void appendNotificationEndpoint(SettingsStore& settings, const NotificationEndpoint& endpoint);

// An edited endpoint: the entries with its id go and it is added at the end
// (it is also the last one served).
void replaceNotificationEndpoint(SettingsStore& settings, const NotificationEndpoint& endpoint);

// Drops every endpoint with this id from the list, then deletes all ten
// secure-store entries of the id, whatever the endpoint's type. The secure
// store blocks: call it on a worker.
Result<void, SecureStoreError> removeNotificationEndpoint(SettingsStore& settings, VlxSecureStorage& secrets,
                                                                const QString& id);

// "SMTP " and the url for SMTP endpoints, the url for the others.
QString endpointDisplayName(const NotificationEndpoint& endpoint);

}  // namespace vlx
