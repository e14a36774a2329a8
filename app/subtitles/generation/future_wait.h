#pragma once

#include <QFuture>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

// The future's answer, or none after a stop, the limit (when given) or a
// future that ended without one; a future given up on is cancelled, so work
// that checks it is never done for nobody. Polls: the answer comes from
// another thread, which must never wait for this one.
template <typename T>
std::optional<T> awaitFuture(QFuture<T> future, std::stop_token stop,
                             std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    std::mutex mutex;
    std::condition_variable_any wake;
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    std::unique_lock lock(mutex);
    while (!future.isFinished()) {
        if (stop.stop_requested() || (limit && std::chrono::steady_clock::now() >= deadline)) {
            future.cancel();
            return std::nullopt;
        }
        wake.wait_for(lock, stop, std::chrono::milliseconds(10), [] { return false; });
    }
    if (future.resultCount() == 0) return std::nullopt;
    return future.result();
}

}  // namespace vlx
