#pragma once

#include "app/media/player/player_timer.h"

#include <memory>
#include <vector>

namespace vlx::test {

// Timers that fire only when the test says so; each remembers its delay.
class FakeTimers {
public:
    class Timer final : public PlayerTimer {
    public:
        void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
            delay_ = delay;
            fire_ = std::move(fire);
        }
        void cancel() override { fire_ = nullptr; }
        bool isActive() const override { return static_cast<bool>(fire_); }
        std::chrono::milliseconds delay() const { return delay_; }
        // Lets the time run out, as the event loop would.
        void fire() {
            auto fire = std::move(fire_);
            fire_ = nullptr;
            if (fire) fire();
        }

    private:
        std::chrono::milliseconds delay_{0};
        std::function<void()> fire_;
    };

    PlayerTimerFactory factory() {
        return [this] {
            auto timer = std::make_unique<Timer>();
            made_.push_back(timer.get());
            return timer;
        };
    }
    // The active timer that was started with `delay`, or nothing.
    Timer* running(std::chrono::milliseconds delay) const {
        for (Timer* timer : made_) {
            if (timer->isActive() && timer->delay() == delay) return timer;
        }
        return nullptr;
    }

private:
    std::vector<Timer*> made_;
};

}  // namespace vlx::test
