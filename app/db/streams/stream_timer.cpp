/*
 * Wraps a single-shot QTimer and keeps the callback of the pending shot beside it.
 */
#include "app/db/streams/stream_timer.h"

#include <QTimer>

namespace vlx {

QtStreamTimer::QtStreamTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
        // Moved out and cleared before the call, so that the callback may call start() again
        // without losing the new one.
        auto fire = std::move(fire_);
        fire_ = nullptr;
        if (fire) fire();
    });
}

QtStreamTimer::~QtStreamTimer() = default;

void QtStreamTimer::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    fire_ = std::move(fire);
    timer_->start(delay);
}

void QtStreamTimer::cancel() {
    timer_->stop();
    fire_ = nullptr;
}

bool QtStreamTimer::isPending() const {
    return timer_->isActive();
}

}  // namespace vlx
