#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace vlx {

// At most two sync measurements at once over every caller (the batch and
// single checks); callers that find both taken wait in arrival order, and a
// slot is given back however the run ended.
class SyncRunSlots {
public:
    static constexpr int kSlots = 2;

    template <typename Run>
    auto withSyncSlot(Run&& run) {
        Turn turn(*this);
        return run();
    }

    int running() const;

private:
    class Turn {
    public:
        explicit Turn(SyncRunSlots& slots);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        SyncRunSlots& slots_;
    };

    mutable std::mutex mutex_;
    std::condition_variable released_;
    int running_ = 0;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;  // the first ticket still waiting
};

}  // namespace vlx
