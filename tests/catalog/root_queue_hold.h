#pragma once

#include "app/catalog/roots/root_operation_queue.h"

#include <future>

namespace vlx::test {

// Another change of one root that holds the root's queue from its making
// until `release` (or its end), so that what the test starts on that root
// waits meanwhile.
class RootQueueHold {
public:
    RootQueueHold(RootOperationQueue& queue, qint64 rootId) {
        change_ = std::async(std::launch::async, [this, &queue, rootId, letGo = letGo_.get_future()] {
            queue.runExclusiveForRoot(rootId, [&] {
                holding_.set_value();
                letGo.wait();
            });
        });
        holding_.get_future().wait();
    }
    ~RootQueueHold() { release(); }
    RootQueueHold(const RootQueueHold&) = delete;
    RootQueueHold& operator=(const RootQueueHold&) = delete;

    void release() {
        if (released_) return;
        released_ = true;
        letGo_.set_value();
    }

private:
    std::promise<void> holding_;
    std::promise<void> letGo_;
    bool released_ = false;
    // Last: it goes first, waiting for the change to end.
    std::future<void> change_;
};

}  // namespace vlx::test
