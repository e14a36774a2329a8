/*
 * Lets one thread cancel work that others poll, wait on or react to through callbacks. The mutex
 * guards the flag and the callback map; once set, the flag is not cleared here.
 */
#include "app/automation/pipelines/pipeline_cancel_token.h"

#include <vector>

namespace vlx {

void PipelineCancelToken::cancel() {
    std::vector<std::function<void()>> calling;
    {
        std::lock_guard lock(mutex_);
        // A second cancel does nothing, so callbacks are not called twice.
        if (cancelled_) return;
        cancelled_ = true;
        for (auto& [id, callback] : callbacks_) calling.push_back(std::move(callback));
        callbacks_.clear();
    }
    woken_.notify_all();
    // Called after the lock is released, so a callback may use the token without deadlocking.
    for (const auto& callback : calling) callback();
}

bool PipelineCancelToken::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool PipelineCancelToken::waitFor(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wake-ups and returns true at once if already cancelled; false
    // means the time ran out.
    return woken_.wait_for(lock, limit, [this] { return cancelled_; });
}

int PipelineCancelToken::whenCancelled(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            const int id = nextId_++;
            callbacks_.emplace(id, std::move(callback));
            return id;
        }
    }
    callback();
    // 0 means nothing was registered, and CancelCallbackScope then skips the withdrawal.
    return 0;
}

void PipelineCancelToken::withdraw(int id) {
    std::lock_guard lock(mutex_);
    callbacks_.erase(id);
}

CancelCallbackScope::CancelCallbackScope(PipelineCancelToken& token, std::function<void()> callback)
    : token_(token), id_(token.whenCancelled(std::move(callback))) {}

CancelCallbackScope::~CancelCallbackScope() {
    if (id_ != 0) token_.withdraw(id_);
}

}  // namespace vlx
