#include "app/automation/notifications/notification_endpoints.h"

#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <mutex>

namespace vlx {
namespace {

// Adding, editing and removing read the list, change it and write it back:
// one at a time, so two changes made together never lose each other.
std::mutex& endpointListMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<QString> storedListText(const SettingsStore& settings) {
    return settings.getString(QString::fromLatin1(kNotificationEndpointsKey));
}

// The stored text as a JSON list; the error says why it is not one.
Result<Json> parseStoredList(const QString& text) {
    Json list = parseUntrustedJson<Json>(text.toUtf8());
    if (list.is_discarded()) return tl::make_unexpected(QStringLiteral("the text is not JSON"));
    if (!list.is_array()) return tl::make_unexpected(QStringLiteral("the JSON is not a list"));
    return list;
}

Result<QString> requiredText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return tl::make_unexpected(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    }
    return QString::fromStdString(found->get<std::string>());
}

Result<std::optional<QString>> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::optional<QString>();
    if (!found->is_string()) {
        return tl::make_unexpected(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    }
    return std::optional<QString>(QString::fromStdString(found->get<std::string>()));
}

Result<bool> optionalFlag(const Json& object, const char* key, bool absent) {
    const auto found = object.find(key);
    if (found == object.end()) return absent;
    if (!found->is_boolean()) {
        return tl::make_unexpected(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    }
    return found->get<bool>();
}

Result<void> readEvents(const Json& object, NotificationEndpoint& endpoint) {
    const auto found = object.find("enabledEvents");
    if (found == object.end() || !found->is_array()) {
        return tl::make_unexpected(QStringLiteral("\"enabledEvents\" is not a list"));
    }
    for (const Json& entry : *found) {
        if (!entry.is_string()) return tl::make_unexpected(QStringLiteral("an event name is not a text"));
        const QString name = QString::fromStdString(entry.get<std::string>());
        if (const auto event = notificationEventFromName(name)) {
            if (!endpoint.subscribesTo(*event)) endpoint.enabledEvents.push_back(*event);
        } else if (!endpoint.otherEventNames.contains(name)) {
            endpoint.otherEventNames << name;
        }
    }
    return {};
}

std::vector<NotificationEndpoint> readableEndpoints(const SettingsStore& settings) {
    const std::optional<QString> text = storedListText(settings);
    if (!text || text->isEmpty()) return {};
    const auto list = parseStoredList(*text);
    if (!list) {
        qWarning().noquote() << QStringLiteral("NotificationService: failed to parse endpoints: ") + list.error();
        return {};
    }
    std::vector<NotificationEndpoint> endpoints;
    for (std::size_t index = 0; index < list->size(); ++index) {
        auto endpoint = endpointFromJson((*list)[index]);
        if (endpoint) {
            endpoints.push_back(std::move(*endpoint));
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "NotificationService: endpoint %1 of the list cannot be read and "
                                        "is kept aside: %2")
                                        .arg(index + 1)
                                        .arg(endpoint.error());
        }
    }
    return endpoints;
}

// The stored entries that do not read as endpoints, as they are stored.
// A stored text that is not a list is copied to a key of its own first.
Json entriesToKeep(SettingsStore& settings) {
    Json kept = Json::array();
    const std::optional<QString> text = storedListText(settings);
    if (!text || text->isEmpty()) return kept;
    const auto list = parseStoredList(*text);
    if (!list) {
        QString key = QString::fromLatin1(kNotificationEndpointsKey) + QStringLiteral("_unreadable_") +
                      QString::number(QDateTime::currentMSecsSinceEpoch());
        while (settings.contains(key)) key += u'_';
        settings.setString(key, *text);
        qWarning().noquote() << QStringLiteral("NotificationService: the unreadable endpoint list was kept as ") + key;
        return kept;
    }
    for (const Json& entry : *list) {
        if (!endpointFromJson(entry)) kept.push_back(entry);
    }
    return kept;
}

void saveWhileLocked(SettingsStore& settings, const std::vector<NotificationEndpoint>& endpoints) {
    Json list = Json::array();
    for (const NotificationEndpoint& endpoint : endpoints) list.push_back(endpointToJson(endpoint));
    for (Json& entry : entriesToKeep(settings)) list.push_back(std::move(entry));
    settings.setString(QString::fromLatin1(kNotificationEndpointsKey),
                       QString::fromStdString(list.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

std::vector<NotificationEndpoint> withoutId(std::vector<NotificationEndpoint> endpoints, const QString& id) {
    std::erase_if(endpoints, [&](const NotificationEndpoint& endpoint) { return endpoint.id == id; });
    return endpoints;
}

}  // namespace

bool NotificationEndpoint::subscribesTo(NotificationEvent event) const {
    return std::find(enabledEvents.begin(), enabledEvents.end(), event) != enabledEvents.end();
}

Json endpointToJson(const NotificationEndpoint& endpoint) {
    Json events = Json::array();
    for (const NotificationEvent event : endpoint.enabledEvents)
        events.push_back(notificationEventName(event).toStdString());
    for (const QString& name : endpoint.otherEventNames) events.push_back(name.toStdString());
    Json object = Json::object();
    object["id"] = endpoint.id.toStdString();
    object["type"] = endpoint.type.toStdString();
    object["url"] = endpoint.url.toStdString();
    object["enabledEvents"] = std::move(events);
    object["hmacEnabled"] = endpoint.hmacEnabled;
    object["authMode"] = endpoint.authMode.toStdString();
    if (endpoint.authHeaderName) object["authHeaderName"] = endpoint.authHeaderName->toStdString();
    object["redactPaths"] = endpoint.redactPaths;
    return object;
}

Result<NotificationEndpoint> endpointFromJson(const Json& object) {
    if (!object.is_object()) return tl::make_unexpected(QStringLiteral("the entry is not an object"));
    NotificationEndpoint endpoint;
    const auto id = requiredText(object, "id");
    const auto type = requiredText(object, "type");
    const auto url = requiredText(object, "url");
    const auto hmac = optionalFlag(object, "hmacEnabled", false);
    const auto redact = optionalFlag(object, "redactPaths", true);
    const auto authMode = optionalText(object, "authMode");
    const auto headerName = optionalText(object, "authHeaderName");
    for (const auto* text : {&id, &type, &url}) {
        if (!*text) return tl::make_unexpected(text->error());
    }
    if (!hmac) return tl::make_unexpected(hmac.error());
    if (!redact) return tl::make_unexpected(redact.error());
    if (!authMode) return tl::make_unexpected(authMode.error());
    if (!headerName) return tl::make_unexpected(headerName.error());
    if (const auto events = readEvents(object, endpoint); !events) return tl::make_unexpected(events.error());
    endpoint.id = *id;
    endpoint.type = *type;
    endpoint.url = *url;
    endpoint.hmacEnabled = *hmac;
    endpoint.redactPaths = *redact;
    endpoint.authMode = authMode->value_or(QStringLiteral("none"));
    endpoint.authHeaderName = *headerName;
    return endpoint;
}

std::vector<NotificationEndpoint> loadNotificationEndpoints(const SettingsStore& settings) {
    return readableEndpoints(settings);
}

void appendNotificationEndpoint(SettingsStore& settings, const NotificationEndpoint& endpoint) {
    const std::lock_guard lock(endpointListMutex());
    std::vector<NotificationEndpoint> endpoints = readableEndpoints(settings);
    endpoints.push_back(endpoint);
    saveWhileLocked(settings, endpoints);
}

void replaceNotificationEndpoint(SettingsStore& settings, const NotificationEndpoint& endpoint) {
    const std::lock_guard lock(endpointListMutex());
    std::vector<NotificationEndpoint> endpoints = withoutId(readableEndpoints(settings), endpoint.id);
    endpoints.push_back(endpoint);
    saveWhileLocked(settings, endpoints);
}

Result<void, SecureStoreError> removeNotificationEndpoint(SettingsStore& settings, VlxSecureStorage& secrets,
                                                                const QString& id) {
    {
        const std::lock_guard lock(endpointListMutex());
        saveWhileLocked(settings, withoutId(readableEndpoints(settings), id));
    }
    for (const EndpointSecret which : kAllEndpointSecrets) {
        if (auto deleted = secrets.deleteSecret(endpointSecretKey(which, id)); !deleted) {
            return tl::make_unexpected(deleted.error());
        }
    }
    return {};
}

QString endpointDisplayName(const NotificationEndpoint& endpoint) {
    return endpoint.type == QStringLiteral("smtp") ? QStringLiteral("SMTP ") + endpoint.url : endpoint.url;
}

}  // namespace vlx
