#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <array>
#include <optional>

namespace vlx {

// What the program tells the user about outside the screen where it happened.
// The order is the order of every list of events on screen; the name is the
// persisted form everywhere (endpoint lists, settings keys, webhook bodies,
// ntfy titles, e-mail subjects).
enum class NotificationEvent {
    renameBatchComplete,
    renameError,
    enrichmentFailed,
    watchfolderStarted,
    watchfolderComplete,
    storageTierThreshold,
    integrityFlagged,
    duplicateDetected,
    libraryScanComplete,
    bingeDetected,
    modelDownloadComplete,
    subtitleGenerationComplete,
    transcodeComplete,
    backgroundJobFinished,
    storageUnreachable,
};

inline constexpr std::array<NotificationEvent, 15> kAllNotificationEvents = {
    NotificationEvent::renameBatchComplete,   NotificationEvent::renameError,
    NotificationEvent::enrichmentFailed,      NotificationEvent::watchfolderStarted,
    NotificationEvent::watchfolderComplete,   NotificationEvent::storageTierThreshold,
    NotificationEvent::integrityFlagged,      NotificationEvent::duplicateDetected,
    NotificationEvent::libraryScanComplete,   NotificationEvent::bingeDetected,
    NotificationEvent::modelDownloadComplete, NotificationEvent::subtitleGenerationComplete,
    NotificationEvent::transcodeComplete,     NotificationEvent::backgroundJobFinished,
    NotificationEvent::storageUnreachable,
};

// "renameBatchComplete": the persisted name.
QString notificationEventName(NotificationEvent event);
// The event of a persisted name (exact, case-sensitive); nothing for a name
// this version does not know.
std::optional<NotificationEvent> notificationEventFromName(const QString& name);
// "Rename batch complete": the label of the event's checkboxes.
QString notificationEventLabel(NotificationEvent event);
// Whether an event shows an in-app notice when the user never chose.
bool inAppNoticeOnByDefault(NotificationEvent event);

// The details of an event: a JSON object whose members keep the order in
// which the raiser put them. Values are texts, whole numbers, true or false,
// lists and nested objects; the delivery channels forward it whole.
using NotificationDetails = nlohmann::ordered_json;

// The text form of a details value: a text as it is, numbers in decimal, true
// or false as words, lists and objects as compact JSON; nothing for null.
std::optional<QString> detailValueText(const nlohmann::ordered_json& value);

}  // namespace vlx
