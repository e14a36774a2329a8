#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace vlx {

// A timer that fires once, behind a seam so that tests decide when time has
// passed instead of waiting for it.
class PlayerTimer {
public:
    virtual ~PlayerTimer() = default;
    // (Re)starts the timer; a running one is cancelled first.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

using PlayerTimerFactory = std::function<std::unique_ptr<PlayerTimer>()>;

// Timers of the event loop of the calling thread.
PlayerTimerFactory eventLoopTimers();

}  // namespace vlx
