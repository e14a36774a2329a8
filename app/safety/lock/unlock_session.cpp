#include "app/safety/lock/unlock_session.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"

#include <algorithm>

namespace vlx {

namespace {

constexpr qint64 kDefaultMinutes = 15;
constexpr qint64 kLongestMinutes = 60;

}  // namespace

std::chrono::milliseconds bootTimeNow() {
    return SystemClock::instance().sinceBoot();
}

UnlockSession::UnlockSession(SettingsStore& settings, BootClock bootClock)
    : settings_(settings), bootClock_(std::move(bootClock)) {}

void UnlockSession::startUnlockSession() {
    const auto now = bootClock_();
    std::lock_guard lock(mutex_);
    lastUnlockAt_ = now;
}

void UnlockSession::endUnlockSession() {
    std::lock_guard lock(mutex_);
    lastUnlockAt_.reset();
}

int UnlockSession::sessionTimeoutMinutes() const {
    const qint64 stored = settings_.getInt(QStringLiteral("pin_session_timeout_minutes")).value_or(kDefaultMinutes);
    return static_cast<int>(std::clamp<qint64>(stored, 0, kLongestMinutes));
}

bool UnlockSession::isWithinUnlockSession() const {
    std::optional<std::chrono::milliseconds> unlockedAt;
    {
        std::lock_guard lock(mutex_);
        unlockedAt = lastUnlockAt_;
    }
    if (!unlockedAt) return false;
    const int minutes = sessionTimeoutMinutes();
    if (minutes == 0) return false;
    const auto since = std::chrono::duration_cast<std::chrono::minutes>(bootClock_() - *unlockedAt);
    return since.count() < minutes;
}

}  // namespace vlx
