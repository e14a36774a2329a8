#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vlx {

// Runs `work` on a one-off thread and waits at most `limit` for its value. A
// late thread is asked to stop through its token and left to end on its own;
// its value is discarded, so `work` must own everything it touches. What
// `work` throws in time is thrown again here.
template <class T>
std::optional<T> runWithinLimit(std::function<T(std::stop_token)> work, std::chrono::milliseconds limit) {
    struct Shared {
        std::mutex mutex;  // guards `value` and `failure` between the worker and the waiter
        std::condition_variable done;
        std::optional<T> value;
        std::exception_ptr failure;
        std::stop_source stop;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value = work(shared->stop.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(shared->mutex);
        shared->value = std::move(value);
        shared->failure = failure;
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->value || shared->failure; })) {
        shared->stop.request_stop();
        return std::nullopt;
    }
    if (shared->failure) std::rethrow_exception(shared->failure);
    return std::move(shared->value);
}

}  // namespace vlx
