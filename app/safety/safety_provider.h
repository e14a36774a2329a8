#pragma once

#include "app/core/lazy.h"

namespace vlx {

class CoreProvider;
class PinService;
class RenameProvider;
class TelemetryService;
class UnlockSession;

// The safety area's services: the app lock's credential service and unlock
// session, which also answer the rename area's delete prompts, and the
// telemetry opt-ins.
class SafetyProvider {
public:
    SafetyProvider(CoreProvider& core, RenameProvider& rename);
    ~SafetyProvider();
    SafetyProvider(const SafetyProvider&) = delete;
    SafetyProvider& operator=(const SafetyProvider&) = delete;

    // Created with the opt-ins read from the settings.
    TelemetryService& telemetry();
    // The app lock's one credential service and unlock session. Safe from any
    // thread; PinService blocks, so screens call it from a worker.
    PinService& pinService();
    UnlockSession& unlockSession();

private:
    CoreProvider& core_;
    RenameProvider& rename_;
    Lazy<TelemetryService> telemetry_;
    Lazy<PinService> pins_;
    Lazy<UnlockSession> unlockSession_;
};

}  // namespace vlx
