#pragma once

#include "app/backups/app_data_sweep.h"
#include "app/safety/lock/wrong_attempt_counters.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vlx {

class LibraryDatabase;

// The erase action the counters run at the erase limit: the erase hook that
// start-up registers (`processHooks().eraseHook`), run on the application's
// thread, where the hook is read and set, while the counting worker waits.
// With no hook registered yet, reaching the limit stays logged only; when the
// application thread does not take the erase up within `startLimit` (the
// program is closing), the worker stops waiting and the next wrong entry
// tries again.
WrongAttemptCounters::EraseAction eraseThroughProcessHook(
    std::chrono::milliseconds startLimit = std::chrono::seconds(10));

// What the erase after wrong attempts works with; the program's own unless a
// test hands in others.
struct WrongAttemptEraseSteps {
    // The open library database, or nothing when none is open.
    std::function<std::shared_ptr<LibraryDatabase>()> openDatabase;
    // The factory reset's sweep of the application's data.
    std::function<bool(FactoryResetReason)> resetAppData;
    // Ends the process with the exit code, at once.
    std::function<void(int)> endProcess;
};

// The erase after too many wrong PINs or passwords, which start-up registers
// as the erase hook: closes the library database (a failure is logged and the
// sweep retries its files), sweeps the application's data with the reason
// "wrongAttempts" (what cannot go is finished at the next launch), then ends
// the process with exit code 0 whatever the sweep returned. Blocks on the
// database and the disk. `steps` without a reset or an end take the
// program's own.
void eraseAppDataAfterWrongAttempts(WrongAttemptEraseSteps steps);

}  // namespace vlx
