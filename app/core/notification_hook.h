#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QVariantMap>

#include <functional>

namespace vlx {

// The way the library and rename areas report an event (scan finished, batch
// renamed, integrity findings, folders out of reach) to the notification
// service, which sits above them. Start-up installs the sender; before that,
// and after the close removed it, an event is only logged. The event name is
// the persisted one ("libraryScanComplete"); the details keep the raiser's
// key order. Safe from any thread.
using NotificationSender = std::function<void(const QString& eventName, const nlohmann::ordered_json& details)>;

// Hands the event to the installed sender, or logs it when none is installed.
// Never throws: a sender that fails is logged.
void raiseNotification(const QString& eventName, const nlohmann::ordered_json& details);
// The same for raisers that keep their details in a map (its keys in
// alphabetical order).
void raiseNotificationFromMap(const QString& eventName, const QVariantMap& details);

void installNotificationSender(NotificationSender sender);
// Waits until the sends under way have returned; no send starts after it, so
// the caller may delete what the sender uses. Never call it from the sender.
void removeNotificationSender();

}  // namespace vlx
