/*
 * Hands out a fixed number of slots, newest waiter first: acquire queues a ticket when no slot is
 * free, and release wakes the waiters to look again.
 */
#include "app/identify/metadata/poster_art_fetch_slots.h"

namespace vlx {

void ArtFetchSlots::acquire() {
    std::unique_lock lock(mutex_);
    if (free_ > 0 && waiting_.empty()) {
        --free_;
        return;
    }
    const unsigned long long ticket = nextTicket_++;
    waiting_.push_back(ticket);
    // Only the newest ticket may go on, so waking a single thread could wake the wrong one; hence
    // notify_all.
    changed_.wait(lock, [&] { return free_ > 0 && waiting_.back() == ticket; });
    waiting_.pop_back();
    --free_;
    changed_.notify_all();
}

int ArtFetchSlots::waiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

void ArtFetchSlots::release() {
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    changed_.notify_all();
}

}  // namespace vlx
