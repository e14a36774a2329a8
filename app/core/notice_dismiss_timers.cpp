#include "app/core/notice_dismiss_timers.h"

namespace vlx {

NoticeDismissTimers::NoticeDismissTimers(DelayedCall delayedCall, std::chrono::milliseconds interval)
    : delayedCall_(std::move(delayedCall)), interval_(interval) {}

void NoticeDismissTimers::debounceKey(const QString& noticeId, std::function<void()> dismiss) {
    const quint64 generation = nextGeneration_++;
    timers_[noticeId] = generation;
    delayedCall_(interval_, [this, noticeId, generation, dismiss = std::move(dismiss)] {
        const auto running = timers_.find(noticeId);
        if (running == timers_.end() || running->second != generation) return;
        // The timer is done before the dismissal, which may show the notice
        // again and start a new timer under the same id.
        timers_.erase(running);
        dismiss();
    });
}

void NoticeDismissTimers::cancel(const QString& noticeId) {
    timers_.erase(noticeId);
}

bool NoticeDismissTimers::hasPendingTimer(const QString& noticeId) const {
    return timers_.count(noticeId) > 0;
}

}  // namespace vlx
