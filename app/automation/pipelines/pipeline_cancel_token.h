#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vlx {

// Asks a run, and everything it waits for, to stop. Shared by the run, the
// run queue that cancels it and the steps and lanes that read it; safe from
// any thread. Cancelling is final.
class PipelineCancelToken {
public:
    PipelineCancelToken() = default;
    PipelineCancelToken(const PipelineCancelToken&) = delete;
    PipelineCancelToken& operator=(const PipelineCancelToken&) = delete;

    // Sets the flag, wakes every wait and calls the callbacks (once each).
    void cancel();
    bool isCancelled() const;
    // Waits up to `limit`; true as soon as the token is cancelled.
    bool waitFor(std::chrono::milliseconds limit) const;

    // Calls `callback` once when the token is cancelled (at once, on this
    // thread, when it already is). The id withdraws it; 0 when it ran at once.
    int whenCancelled(std::function<void()> callback);
    void withdraw(int id);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable woken_;
    bool cancelled_ = false;
    int nextId_ = 1;
    std::map<int, std::function<void()>> callbacks_;
};

using PipelineCancelTokenPtr = std::shared_ptr<PipelineCancelToken>;

// A `whenCancelled` registration that is withdrawn when it goes out of scope.
class CancelCallbackScope {
public:
    CancelCallbackScope(PipelineCancelToken& token, std::function<void()> callback);
    ~CancelCallbackScope();
    CancelCallbackScope(const CancelCallbackScope&) = delete;
    CancelCallbackScope& operator=(const CancelCallbackScope&) = delete;

private:
    PipelineCancelToken& token_;
    int id_ = 0;
};

}  // namespace vlx
