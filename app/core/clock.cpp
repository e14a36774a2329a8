/*
 * Derives the UTC and since-boot readings from now() and steadyNow(), so a clock that overrides
 * only those two stays consistent across all four.
 */
#include "app/core/clock.h"

#include <time.h>

namespace vlx {

QDateTime Clock::nowUtc() const {
    return now().toUTC();
}

std::chrono::milliseconds Clock::sinceBoot() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow().time_since_epoch());
}

std::chrono::milliseconds SystemClock::sinceBoot() const {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Both fields are added before the cast: 2 s and 999,999 ns give 2000 ms.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(now.tv_sec) +
                                                                 std::chrono::nanoseconds(now.tv_nsec));
}

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace vlx
