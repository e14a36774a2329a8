#include "app/core/online_mode.h"

#include "app/core/settings_store.h"

namespace vlx {

bool readUseOnlineMode(const SettingsStore& settings) {
    return settings.getBool(QString::fromLatin1(kUseOnlineModeKey)).value_or(true);
}

void writeUseOnlineMode(SettingsStore& settings, bool on) {
    settings.setBool(QString::fromLatin1(kUseOnlineModeKey), on);
}

bool onlineModeAllows(const std::function<bool()>& onlineModeOn) {
    return onlineModeOn && onlineModeOn();
}

}  // namespace vlx
