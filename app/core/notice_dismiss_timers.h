#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <map>

namespace vlx {

// The dismiss timers of the in-app notices, one per notice id: showing a
// notice (again) restarts its timer, so it stays the full interval from the
// latest showing. Sticky notices never get one. Used on one thread.
class NoticeDismissTimers {
public:
    // Calls `call` once after `delay`; the owner makes sure no call outlives
    // these timers (a single-shot timer on the owning object does).
    using DelayedCall = std::function<void(std::chrono::milliseconds delay, std::function<void()> call)>;

    explicit NoticeDismissTimers(DelayedCall delayedCall,
                                 std::chrono::milliseconds interval = std::chrono::seconds(5));

    // Cancels the notice's pending timer, if any, and starts a new one that
    // calls `dismiss` once when it fires.
    void debounceKey(const QString& noticeId, std::function<void()> dismiss);

    // Cancels the notice's pending timer, if any (the notice was dismissed or
    // the pointer rests on it).
    void cancel(const QString& noticeId);

    bool hasPendingTimer(const QString& noticeId) const;

private:
    DelayedCall delayedCall_;
    std::chrono::milliseconds interval_;
    // The generation of each notice's running timer: a call that arrives
    // after its timer was cancelled or restarted finds another one and does
    // nothing.
    std::map<QString, quint64> timers_;
    quint64 nextGeneration_ = 1;
};

}  // namespace vlx
