#include "app/library/metadata/poster_art_fetch_slots.h"

namespace vlx {

void ArtFetchSlots::acquire() {
    std::unique_lock lock(mutex_);
    const unsigned long long ticket = nextTicket_++;
    changed_.wait(lock, [&] { return ticket == serving_ && free_ > 0; });
    ++serving_;
    --free_;
    changed_.notify_all();
}

int ArtFetchSlots::waiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(nextTicket_ - serving_);
}

void ArtFetchSlots::release() {
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    changed_.notify_all();
}

}  // namespace vlx
