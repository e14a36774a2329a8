/*
 * Implements PlayerTimer on a single-shot QTimer, with the pending action held beside it until it
 * fires, is replaced or is cancelled.
 */
#include "app/media/player/player_timer.h"

#include <QTimer>

namespace vlx {
namespace {

class EventLoopTimer final : public PlayerTimer {
public:
    EventLoopTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Taken out first: the action may start this timer again.
            auto fire = std::move(fire_);
            // A moved-from std::function has no specified content, so it is emptied explicitly.
            fire_ = nullptr;
            if (fire) fire();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        fire_ = std::move(fire);
        timer_.start(delay);
    }
    void cancel() override {
        timer_.stop();
        // Dropping the action also frees whatever it captured.
        fire_ = nullptr;
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

}  // namespace

PlayerTimerFactory eventLoopTimers() {
    // Each call of the factory makes a separate timer, which belongs to the thread making that
    // call.
    return [] { return std::make_unique<EventLoopTimer>(); };
}

}  // namespace vlx
