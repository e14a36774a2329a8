#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

// Runs blocking work for a screen's state off the UI thread and hands each
// result back to the UI thread, but only while this object (a member of the
// state) still exists: a screen closed meanwhile gets nothing, and its
// callbacks may use it freely. Made, used and destroyed on the UI thread;
// the posting functions it hands out may be called from any thread.
class OffUiThreadCalls {
public:
    // Runs work somewhere else; `stop` fires when the application closes.
    using Runner = std::function<void(std::function<void(std::stop_token stop)> work)>;
    // Runs a call on the UI thread while the owner exists.
    using Post = std::function<void(std::function<void()> call)>;

    explicit OffUiThreadCalls(Runner runner) : runner_(std::move(runner)) {}
    ~OffUiThreadCalls() { alive_->store(false); }
    OffUiThreadCalls(const OffUiThreadCalls&) = delete;
    OffUiThreadCalls& operator=(const OffUiThreadCalls&) = delete;

    // `work` runs on the runner with its stop token; `deliver` gets its result.
    template <class T, class Work, class Deliver>
    void run(Work work, Deliver deliver) {
        runner_([post = poster(), work = std::move(work), deliver = std::move(deliver)](std::stop_token stop) mutable {
            T result = work(stop);
            post([deliver = std::move(deliver), result = std::move(result)] { deliver(result); });
        });
    }

    Post poster() const {
        return [alive = alive_](std::function<void()> call) {
            // Posted to the application object, which outlives every screen;
            // the flag is read on the UI thread, where the owner dies too.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, call = std::move(call)] {
                    if (alive->load()) call();
                },
                Qt::QueuedConnection);
        };
    }

    // False once the owner is gone; for work that checks between steps.
    std::shared_ptr<const std::atomic_bool> aliveFlag() const { return alive_; }

private:
    Runner runner_;
    std::shared_ptr<std::atomic_bool> alive_ = std::make_shared<std::atomic_bool>(true);
};

}  // namespace vlx
