#pragma once

#include <QLatin1StringView>

#include <functional>

namespace vlx {

class SettingsStore;

// Whether a show opens as a list of folded season headers; true until the
// user switches it off.
inline constexpr QLatin1StringView kTvSeasonsStartCollapsedKey{"tv_seasons_start_collapsed"};
bool tvSeasonsStartCollapsed(const SettingsStore& settings);
// Stores the choice, then calls `settingsChanged` so that the views that show
// settings (the TV views among them) rebuild. False while the settings cannot
// be written; the value is kept and written later.
bool setTvSeasonsStartCollapsed(SettingsStore& settings, bool collapsed,
                                const std::function<void()>& settingsChanged = {});

}  // namespace vlx
