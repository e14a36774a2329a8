#pragma once

namespace vlx {

class SettingsStore;

// "use_online_mode", on when absent: for callers that have no settings facade.
bool readUseOnlineMode(const SettingsStore& settings);

}  // namespace vlx
