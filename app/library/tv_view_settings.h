#pragma once

#include <functional>

namespace vlx {

class SettingsStore;

// Whether a show's seasons start collapsed in the TV views
// ("tv_seasons_start_collapsed"; collapsed unless the user chose otherwise).
bool tvSeasonsStartCollapsed(const SettingsStore& settings);

// Stores the choice, then calls `settingsChanged` so that the views that show
// settings (the TV views among them) rebuild.
void setTvSeasonsStartCollapsed(SettingsStore& settings, bool collapsed, const std::function<void()>& settingsChanged);

}  // namespace vlx
