#include "app/safety/lock/lockout_rules.h"

#include <algorithm>
#include <array>

namespace vlx {

namespace {

constexpr std::array<int, 5> kLockoutChoices = {30, 60, 300, 900, 3600};
constexpr int kCapFloorSeconds = 900;
// Beyond this many doublings every base has long reached the cap.
constexpr qint64 kMaxDoublings = 20;

}  // namespace

bool isLockoutChoice(qint64 seconds) {
    return std::find(kLockoutChoices.begin(), kLockoutChoices.end(), seconds) != kLockoutChoices.end();
}

int lockoutBaseFrom(qint64 stored) {
    return isLockoutChoice(stored) ? static_cast<int>(stored) : kDefaultLockoutBaseSeconds;
}

int lockoutCapSeconds(int baseSeconds) {
    return std::max(kCapFloorSeconds, baseSeconds);
}

int lockoutLengthSeconds(int baseSeconds, qint64 batches) {
    const int cap = lockoutCapSeconds(baseSeconds);
    if (batches <= 1) return baseSeconds;
    const qint64 doublings = batches - 1;
    if (doublings > kMaxDoublings) return cap;
    const qint64 length = static_cast<qint64>(baseSeconds) << doublings;
    return length > cap ? cap : static_cast<int>(length);
}

int lockoutSecondsLeft(qint64 endMs, qint64 nowMs, int baseSeconds) {
    if (endMs == 0 || endMs <= nowMs) return 0;
    const qint64 leftMs = endMs - nowMs;
    const qint64 seconds = (leftMs + 999) / 1000;
    return static_cast<int>(std::min<qint64>(seconds, lockoutCapSeconds(baseSeconds)));
}

bool isEraseLimit(qint64 attempts) {
    return attempts >= kEraseLimitMin && attempts <= kEraseLimitMax;
}

std::optional<int> eraseLimitFrom(std::optional<qint64> stored) {
    if (!stored || !isEraseLimit(*stored)) return std::nullopt;
    return static_cast<int>(*stored);
}

std::optional<int> attemptsBeforeErase(std::optional<int> eraseLimit, qint64 totalWrong) {
    if (!eraseLimit) return std::nullopt;
    return static_cast<int>(std::max<qint64>(0, *eraseLimit - totalWrong));
}

std::optional<QString> eraseWarningText(std::optional<int> eraseLimit, qint64 totalWrong) {
    const auto left = attemptsBeforeErase(eraseLimit, totalWrong);
    if (!left) return std::nullopt;
    // Exact division: with a limit of 5 the warning starts at 2 left, not 3.
    if (*left * 2 > *eraseLimit) return std::nullopt;
    if (*left == 1) return QStringLiteral("One more wrong attempt erases VLX's data on this computer.");
    return QStringLiteral("%1 more wrong attempts erase VLX's data on this computer.").arg(*left);
}

QString formatWaitTime(qint64 seconds) {
    if (seconds < 60) {
        return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
    }
    const qint64 minutes = (seconds + 59) / 60;
    return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
}

}  // namespace vlx
