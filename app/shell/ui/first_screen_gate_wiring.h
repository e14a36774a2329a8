#pragma once

#include "app/shell/ui/first_screen_gate.h"

namespace vlx {

class AppProviders;

// The program's app lock for the gate: whether a lock is set and the end of
// the unlock session from the providers' `PinService` and `UnlockSession`,
// and the lock screen with the factory reset as the way out for a forgotten
// PIN or password. Checks run on the providers' background threads.
GateLock applicationGateLock(AppProviders& providers);

}  // namespace vlx
