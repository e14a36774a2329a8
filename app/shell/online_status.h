#pragma once

namespace vlx {

class AppController;

// What the title bar's status pill says about the network: nothing while the
// settings are not read yet or when titles can be looked up, "Lookups off"
// when online mode is on but no metadata service is configured to ask
// (noService) or TheTVDB look-ups are off (lookupsOff), "Offline" when online
// mode is off.
enum class OnlineStatus { hidden, lookupsOff, noService, offline };

OnlineStatus onlineStatusOf(const AppController& controller);

}  // namespace vlx
