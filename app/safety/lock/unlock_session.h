#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

class SettingsStore;

// Time since the computer started, suspend included (CLOCK_BOOTTIME): a
// session measured on it neither stays open when the wall clock is set back
// nor outlives a night's suspend.
std::chrono::milliseconds bootTimeNow();

// After a successful unlock, protected actions do not ask again for
// "pin_session_timeout_minutes" (15 when absent, read as 0..60; 0 means no
// session). The unlock time lives in memory only: a restart has no session.
// Thread-safe.
class UnlockSession {
public:
    using BootClock = std::function<std::chrono::milliseconds()>;

    explicit UnlockSession(SettingsStore& settings, BootClock bootClock = bootTimeNow);

    void startUnlockSession();
    void endUnlockSession();
    int sessionTimeoutMinutes() const;
    bool isWithinUnlockSession() const;

private:
    SettingsStore& settings_;
    BootClock bootClock_;
    mutable std::mutex mutex_;
    std::optional<std::chrono::milliseconds> lastUnlockAt_;
};

}  // namespace vlx
