#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vlx {

// How wrong PINs and passwords turn into lockouts and, when the user chose
// so, into the erase of the application's data. Pure rules; the counters they
// read live in the secure store (`WrongAttemptCounters`).

// Every fifth wrong entry in a row starts a lockout.
inline constexpr int kWrongEntriesPerLockout = 5;
inline constexpr int kDefaultLockoutBaseSeconds = 30;
inline constexpr int kEraseLimitMin = 5;
inline constexpr int kEraseLimitMax = 20;

// The lengths the user may choose for the first lockout: 30, 60, 300, 900 or 3600 seconds.
bool isLockoutChoice(qint64 seconds);
// The stored base when it is a choice, else the default.
int lockoutBaseFrom(qint64 stored);
// The longest any lockout lasts: the larger of 15 minutes and the base.
int lockoutCapSeconds(int baseSeconds);
// The length of the lockout that is the `batches`-th since the last right
// entry: the base, doubling with every further lockout, up to the cap.
int lockoutLengthSeconds(int baseSeconds, qint64 batches);

// Seconds left of a lockout that ends at `endMs` (milliseconds since 1970,
// 0 for none), rounded up. The end is wall time, so a clock set back would
// stretch it by the jump; no lockout is ever longer than the cap, so neither
// is what is left of one.
int lockoutSecondsLeft(qint64 endMs, qint64 nowMs, int baseSeconds);

bool isEraseLimit(qint64 attempts);
// The stored erase limit when it is one, else nothing (the erase is off).
std::optional<int> eraseLimitFrom(std::optional<qint64> stored);
// Wrong entries left before the erase runs; nothing while the erase is off.
std::optional<int> attemptsBeforeErase(std::optional<int> eraseLimit, qint64 totalWrong);
// The warning prompts show once half of the erase limit is used.
std::optional<QString> eraseWarningText(std::optional<int> eraseLimit, qint64 totalWrong);

// A waiting time for people: "1 second", "<n> seconds" below a minute, then
// whole minutes rounded up: "1 minute", "<n> minutes".
QString formatWaitTime(qint64 seconds);

}  // namespace vlx
