#pragma once

#include <functional>

namespace vlx {

class SettingsStore;

// The switch that allows every network call to the hosted services.
inline constexpr auto kUseOnlineModeKey = "use_online_mode";

// Whether online mode is on; an unset switch counts as on. Every read of the
// switch goes through here, so that all of them agree on that default.
bool readUseOnlineMode(const SettingsStore& settings);
// Turns the switch on or off by itself; only the General settings page writes
// it otherwise, in one change with its other choices.
void writeUseOnlineMode(SettingsStore& settings, bool on);
// Whether a service's online-mode hook allows network work now. A service
// left without the hook cannot know the switch, so it stays offline.
bool onlineModeAllows(const std::function<bool()>& onlineModeOn);

}  // namespace vlx
