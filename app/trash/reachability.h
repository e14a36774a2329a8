#pragma once

#include <chrono>

namespace vlx {

// How long a scheduled backup waits after its n-th failure in a row before it
// tries again: 1 hour up to the first, 3 hours after the second, 6 after more.
std::chrono::hours backupRetryDelay(int failures);

}  // namespace vlx
