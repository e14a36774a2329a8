#pragma once

#include "app/safety/lock/wrong_attempt_counters.h"

namespace vlx {

// The erase action the counters run at the erase limit: the erase hook that
// start-up registers (`processHooks().eraseHook`), run on the application's
// thread, where the hook is read and set, while the counting worker waits.
// With no hook registered yet, reaching the limit stays logged only.
WrongAttemptCounters::EraseAction eraseThroughProcessHook();

}  // namespace vlx
