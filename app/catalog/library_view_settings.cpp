/*
 * Reads and writes the setting for whether a show's seasons start folded.
 */
#include "app/catalog/library_view_settings.h"

#include "app/core/settings_store.h"

namespace vlx {

bool tvSeasonsStartCollapsed(const SettingsStore& settings) {
    return settings.getBool(QString(kTvSeasonsStartCollapsedKey)).value_or(true);
}

bool setTvSeasonsStartCollapsed(SettingsStore& settings, bool collapsed,
                                const std::function<void()>& settingsChanged) {
    const bool stored = settings.setBool(QString(kTvSeasonsStartCollapsedKey), collapsed);
    // Runs even when the write failed, since the views should follow the kept value.
    if (settingsChanged) settingsChanged();
    return stored;
}

}  // namespace vlx
