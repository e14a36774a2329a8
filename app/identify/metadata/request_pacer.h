#pragma once

#include "app/core/clock.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

// Blocks the calling thread; tests pass one that moves a manual clock instead.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepFor(std::chrono::microseconds span) = 0;
};

class SystemSleeper final : public Sleeper {
public:
    void sleepFor(std::chrono::microseconds span) override;
};

// A random number, uniform in [0, 1).
using UnitRandom = std::function<double()>;
UnitRandom systemUnitRandom();

// The span varied at random by up to 10 % either way, to the microsecond; a
// span that is not positive is returned unchanged.
std::chrono::microseconds jitter(std::chrono::microseconds span, const UnitRandom& random);

// Lets attempts through one at a time, in the order they arrive, each at
// least `gap` after the previous one; the first is never delayed. Thread-safe.
class RequestPacer {
public:
    RequestPacer(const Clock& clock, Sleeper& sleeper, std::chrono::milliseconds gap = std::chrono::milliseconds(200));

    // Returns when the caller may start its request.
    void admit();

private:
    const Clock& clock_;
    Sleeper& sleeper_;
    const std::chrono::milliseconds gap_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> lastStart_;
};

}  // namespace vlx
