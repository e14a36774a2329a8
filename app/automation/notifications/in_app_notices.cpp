#include "app/automation/notifications/in_app_notices.h"

#include "app/core/settings_store.h"

namespace vlx {

QString inAppNoticeSettingKey(NotificationEvent event) {
    return QStringLiteral("in_app_notice_") + notificationEventName(event);
}

bool inAppNoticesEnabled(const SettingsStore& settings) {
    return settings.getBool(QString::fromLatin1(kInAppNoticesEnabledKey)).value_or(true);
}

bool inAppNoticeEnabledFor(const SettingsStore& settings, NotificationEvent event) {
    return settings.getBool(inAppNoticeSettingKey(event)).value_or(inAppNoticeOnByDefault(event));
}

void setInAppNoticesEnabled(SettingsStore& settings, bool enabled) {
    settings.setBool(QString::fromLatin1(kInAppNoticesEnabledKey), enabled);
}

void setInAppNoticeEnabledFor(SettingsStore& settings, NotificationEvent event, bool enabled) {
    settings.setBool(inAppNoticeSettingKey(event), enabled);
}

bool showInAppNotice(InAppNoticeCenter& centre, const SettingsStore& settings, const NotificationPayload& payload,
                     NotificationEvent event) {
    if (!inAppNoticesEnabled(settings) || !inAppNoticeEnabledFor(settings, event)) return false;
    centre.addNotice({centre.nextNoticeId(), event, payload.title, payload.summary, payload.isError});
    return true;
}

}  // namespace vlx
