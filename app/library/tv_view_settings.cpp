#include "app/library/tv_view_settings.h"

#include "app/core/settings_store.h"

namespace vlx {
namespace {

const QString kSeasonsStartCollapsed = QStringLiteral("tv_seasons_start_collapsed");

}  // namespace

bool tvSeasonsStartCollapsed(const SettingsStore& settings) {
    return settings.getBool(kSeasonsStartCollapsed).value_or(true);
}

void setTvSeasonsStartCollapsed(SettingsStore& settings, bool collapsed, const std::function<void()>& settingsChanged) {
    settings.setBool(kSeasonsStartCollapsed, collapsed);
    if (settingsChanged) settingsChanged();
}

}  // namespace vlx
