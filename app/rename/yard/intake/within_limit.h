#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vlx {

// Runs `work` on a one-off thread and waits at most `limit` for its value. A
// late thread is asked to stop through its token and left to end on its own;
// its value is discarded, so `work` must own everything it touches.
template <class T>
std::optional<T> runWithinLimit(std::function<T(std::stop_token)> work, std::chrono::milliseconds limit) {
    struct Shared {
        std::mutex mutex;  // guards `value` between the worker and the waiter
        std::condition_variable done;
        std::optional<T> value;
        std::stop_source stop;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T value = work(shared->stop.get_token());
        std::lock_guard lock(shared->mutex);
        shared->value = std::move(value);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->value.has_value(); })) {
        shared->stop.request_stop();
        return std::nullopt;
    }
    return std::move(shared->value);
}

}  // namespace vlx
