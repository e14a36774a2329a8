#include "app/shell/online_status.h"

#include "app/shell/app_controller.h"

namespace vlx {

OnlineStatus onlineStatusOf(const AppController& controller) {
    if (!controller.settingsLoaded()) return OnlineStatus::hidden;
    if (!controller.useOnlineMode()) return OnlineStatus::offline;
    return controller.useTvdb() ? OnlineStatus::hidden : OnlineStatus::lookupsOff;
}

}  // namespace vlx
