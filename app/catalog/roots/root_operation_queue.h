#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>

namespace vlx {

// Runs the operations that change one library root (its removal, the change
// of its kind) one after another, in the order they were asked for.
// Operations for different roots do not wait for each other. The calls block
// the calling thread: use them on workers.
class RootOperationQueue {
public:
    // Runs `action` on the calling thread once every earlier action for the
    // root has finished; yields its result or passes its exception on.
    template <class Action>
    auto runExclusiveForRoot(qint64 rootId, Action&& action) -> decltype(action());

    // Whether an operation for the root is running or waiting.
    bool hasPending(qint64 rootId) const;
    // Waits until the operations asked for so far for the root have finished,
    // or `stop` fires.
    void waitForRootOperations(qint64 rootId, std::stop_token stop = {}) const;

private:
    // Tickets in arrival order; `serving` is the ticket allowed to run.
    struct Lane {
        qint64 issued = 0;
        qint64 serving = 0;
    };

    void enter(qint64 rootId);
    void leave(qint64 rootId);

    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    std::map<qint64, Lane> lanes_;
};

// The process-wide queue that removal, kind changes and scans share.
RootOperationQueue& rootOperationQueue();

template <class Action>
auto RootOperationQueue::runExclusiveForRoot(qint64 rootId, Action&& action) -> decltype(action()) {
    enter(rootId);
    struct Leave {
        RootOperationQueue& queue;
        qint64 rootId;
        ~Leave() { queue.leave(rootId); }
    } leaving{*this, rootId};
    return action();
}

}  // namespace vlx
