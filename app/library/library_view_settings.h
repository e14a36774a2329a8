#pragma once

#include <QLatin1StringView>

namespace vlx {

class SettingsStore;

// Whether a show opens as a list of folded season headers; true until the
// user switches it off.
inline constexpr QLatin1StringView kTvSeasonsStartCollapsedKey{"tv_seasons_start_collapsed"};
bool tvSeasonsStartCollapsed(const SettingsStore& settings);
// False while the settings cannot be written; the value is kept and written later.
bool setTvSeasonsStartCollapsed(SettingsStore& settings, bool collapsed);

}  // namespace vlx
