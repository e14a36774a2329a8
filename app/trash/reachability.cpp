/*
 * Lengthens the wait in steps; zero or negative counts get one hour.
 */
#include "app/trash/reachability.h"

namespace vlx {

std::chrono::hours backupRetryDelay(int failures) {
    if (failures <= 1) return std::chrono::hours(1);
    if (failures == 2) return std::chrono::hours(3);
    return std::chrono::hours(6);
}

}  // namespace vlx
