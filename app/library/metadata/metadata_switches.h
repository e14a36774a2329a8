#pragma once

namespace vlx {

class SettingsStore;

// The two switches that decide whether hosted look-ups run. Each gives false
// when the setting could not be written.

// Online mode on or off; switching it off also switches TheTVDB look-ups off.
bool setOnlineMode(SettingsStore& settings, bool on);
bool enableTvdbLookups(SettingsStore& settings);

}  // namespace vlx
