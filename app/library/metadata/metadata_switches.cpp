#include "app/library/metadata/metadata_switches.h"

#include "app/core/settings_store.h"
#include "app/library/metadata/metadata_transport.h"

namespace vlx {

bool setOnlineMode(SettingsStore& settings, bool on) {
    if (!settings.setBool(QString::fromLatin1(kUseOnlineModeKey), on)) return false;
    return on || settings.setBool(QString::fromLatin1(kUseTvdbKey), false);
}

bool enableTvdbLookups(SettingsStore& settings) {
    return settings.setBool(QString::fromLatin1(kUseTvdbKey), true);
}

}  // namespace vlx
