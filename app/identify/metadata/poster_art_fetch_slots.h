#pragma once

#include <condition_variable>
#include <mutex>
#include <type_traits>
#include <vector>

namespace vlx {

// At most `count` picture fetches run at the same time; further callers wait,
// and each finishing fetch, a failed one too, lets the newest waiter start
// (the picture asked for last is the one a scrolling view shows now). Blocks
// the calling worker thread while it waits.
class ArtFetchSlots {
public:
    static constexpr int kDefaultCount = 4;

    explicit ArtFetchSlots(int count = kDefaultCount) : free_(count) {}
    ArtFetchSlots(const ArtFetchSlots&) = delete;
    ArtFetchSlots& operator=(const ArtFetchSlots&) = delete;

    template <class F>
    std::invoke_result_t<F&> run(F work) {
        acquire();
        struct Release {
            ArtFetchSlots& slots;
            ~Release() { slots.release(); }
        } release{*this};
        return work();
    }

    // How many callers wait for a slot.
    int waiting() const;

private:
    void acquire();
    void release();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int free_;
    unsigned long long nextTicket_ = 0;
    std::vector<unsigned long long> waiting_;  // oldest first
};

}  // namespace vlx
