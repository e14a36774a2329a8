#include "app/core/clock.h"

namespace vlx {

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

}  // namespace vlx
