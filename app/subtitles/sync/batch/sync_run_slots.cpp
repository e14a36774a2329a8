/*
 * Admits callers by ticket: a Turn waits in its constructor for its number and a free slot, and
 * its destructor frees the slot, even after an exception.
 */
#include "app/subtitles/sync/batch/sync_run_slots.h"

namespace vlx {

SyncRunSlots::Turn::Turn(SyncRunSlots& slots) : slots_(slots) {
    std::unique_lock lock(slots_.mutex_);
    const std::uint64_t ticket = slots_.nextTicket_++;
    slots_.released_.wait(lock, [&] { return ticket == slots_.serving_ && slots_.running_ < kSlots; });
    // The line moves on at admission, not at completion, so ticket 1 can run beside ticket 0 while
    // ticket 2 waits.
    ++slots_.serving_;
    ++slots_.running_;
    // The next in line may find the second slot free.
    slots_.released_.notify_all();
}

SyncRunSlots::Turn::~Turn() {
    {
        const std::lock_guard lock(slots_.mutex_);
        --slots_.running_;
    }
    slots_.released_.notify_all();
}

int SyncRunSlots::running() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

}  // namespace vlx
