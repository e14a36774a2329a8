#pragma once

namespace vlx {

class AppController;

// What the title bar's status pill says about the network: nothing while the
// settings are not read yet or when everything is on, "Lookups off" when
// online mode is on but TheTVDB look-ups are off, "Offline" when online mode
// is off.
enum class OnlineStatus { hidden, lookupsOff, offline };

OnlineStatus onlineStatusOf(const AppController& controller);

}  // namespace vlx
