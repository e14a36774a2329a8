#include "app/automation/notifications/notification_events.h"

namespace vlx {
namespace {

struct EventFacts {
    const char* name;
    const char* label;
    bool inAppByDefault;
};

// In the order of the enumeration.
constexpr std::array<EventFacts, kAllNotificationEvents.size()> kEventFacts = {{
    {"renameBatchComplete", "Rename batch complete", true},
    {"renameError", "Rename error", true},
    {"enrichmentFailed", "Lookup failed", true},
    {"watchfolderStarted", "Watchfolder started", true},
    {"watchfolderComplete", "Watchfolder complete", true},
    {"storageTierThreshold", "Storage tier threshold", false},
    {"integrityFlagged", "Integrity flagged", true},
    {"duplicateDetected", "Duplicate detected", true},
    {"libraryScanComplete", "Library scan complete", true},
    {"bingeDetected", "Binge detected", false},
    {"modelDownloadComplete", "Model download finished", true},
    {"subtitleGenerationComplete", "Subtitle generation finished", true},
    {"transcodeComplete", "Transcode finished", true},
    {"backgroundJobFinished", "Background job finished", true},
    {"storageUnreachable", "Folder can't be reached", true},
}};

const EventFacts& factsOf(NotificationEvent event) {
    return kEventFacts.at(static_cast<std::size_t>(event));
}

}  // namespace

QString notificationEventName(NotificationEvent event) {
    return QString::fromLatin1(factsOf(event).name);
}

std::optional<NotificationEvent> notificationEventFromName(const QString& name) {
    for (const NotificationEvent event : kAllNotificationEvents) {
        if (name == QLatin1String(factsOf(event).name)) return event;
    }
    return std::nullopt;
}

QString notificationEventLabel(NotificationEvent event) {
    return QString::fromLatin1(factsOf(event).label);
}

bool inAppNoticeOnByDefault(NotificationEvent event) {
    return factsOf(event).inAppByDefault;
}

std::optional<QString> detailValueText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace vlx
