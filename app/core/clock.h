#pragma once

#include <QDateTime>

#include <chrono>

namespace vlx {

// The time source of every timed behaviour, so that tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time (local zone), for stamps and records.
    virtual QDateTime now() const = 0;
    // The same instant in UTC, for stamps that are only stored: work that
    // stamps many rows at once asks for it, because every local time costs a
    // look at the time-zone file under a lock that all threads share.
    virtual QDateTime nowUtc() const;
    // Monotonic time, for measuring intervals.
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
    // Time since the machine started, sleep included, for measuring how long
    // the user was away: the monotonic clock stands still while the machine
    // is suspended. By default it follows the monotonic clock.
    virtual std::chrono::milliseconds sinceBoot() const;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
    std::chrono::steady_clock::time_point steadyNow() const override { return std::chrono::steady_clock::now(); }
    // CLOCK_BOOTTIME.
    std::chrono::milliseconds sinceBoot() const override;

    // The process-wide system clock.
    static const SystemClock& instance();
};

}  // namespace vlx
