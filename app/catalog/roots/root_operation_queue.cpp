/*
 * Gives each root its own line of numbered tickets. enter() draws a ticket and blocks until it is
 * served, and leave() serves the next; every enter() needs exactly one leave(), or later callers
 * wait for good.
 */
#include "app/catalog/roots/root_operation_queue.h"

namespace vlx {

void RootOperationQueue::enter(qint64 rootId) {
    std::unique_lock lock(mutex_);
    // The first caller draws 0 and runs at once; the second draws 1 and waits.
    const qint64 ticket = lanes_[rootId].issued++;
    changed_.wait(lock, [&] { return lanes_[rootId].serving == ticket; });
}

void RootOperationQueue::leave(qint64 rootId) {
    {
        std::lock_guard lock(mutex_);
        ++lanes_[rootId].serving;
    }
    // All roots share one condition variable, so every waiter must wake and check its own lane.
    changed_.notify_all();
}

bool RootOperationQueue::hasPending(qint64 rootId) const {
    std::lock_guard lock(mutex_);
    const auto lane = lanes_.find(rootId);
    return lane != lanes_.end() && lane->second.serving < lane->second.issued;
}

void RootOperationQueue::waitForRootOperations(qint64 rootId, std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    const auto lane = lanes_.find(rootId);
    if (lane == lanes_.end()) return;
    // Fixed now, so operations queued later do not prolong the wait.
    const qint64 target = lane->second.issued;
    changed_.wait(lock, stop, [&] { return lanes_.at(rootId).serving >= target; });
}

RootOperationQueue& rootOperationQueue() {
    static RootOperationQueue queue;
    return queue;
}

}  // namespace vlx
