#include "app/shell/online_status.h"

#include "app/shell/app_controller.h"

namespace vlx {

OnlineStatus onlineStatusOf(const AppController& controller) {
    if (!controller.settingsLoaded()) return OnlineStatus::hidden;
    if (!controller.useOnlineMode()) return OnlineStatus::offline;
    // Without a service, switching TheTVDB look-ups on would not help.
    if (!controller.metadataServiceConfigured()) return OnlineStatus::noService;
    return controller.useTvdb() ? OnlineStatus::hidden : OnlineStatus::lookupsOff;
}

}  // namespace vlx
