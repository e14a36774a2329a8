#pragma once

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/automation/notifications/notification_payload.h"

#include <QString>

namespace vlx {

class SettingsStore;

// The master switch of in-app notices and the key of each event's own switch
// ("in_app_notice_" and the event's name).
inline constexpr char kInAppNoticesEnabledKey[] = "in_app_notices_enabled";
QString inAppNoticeSettingKey(NotificationEvent event);

// The master switch; on when never stored (or stored as another kind).
bool inAppNoticesEnabled(const SettingsStore& settings);
// The event's switch, with its default when never stored.
bool inAppNoticeEnabledFor(const SettingsStore& settings, NotificationEvent event);
// The user's choices; they count from the next event on.
void setInAppNoticesEnabled(SettingsStore& settings, bool enabled);
void setInAppNoticeEnabledFor(SettingsStore& settings, NotificationEvent event, bool enabled);

// Adds a notice for the event unless a switch is off; true when it was added.
// The switches are read at every call, so a change counts for the next event.
// Safe from any thread (see InAppNoticeCenter::addNotice).
bool showInAppNotice(InAppNoticeCenter& centre, const SettingsStore& settings, const NotificationPayload& payload,
                     NotificationEvent event);

}  // namespace vlx
