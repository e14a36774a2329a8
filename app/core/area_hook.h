#pragma once

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace vlx {

template <typename Signature>
class AreaHook;

// A call that an area's services make into an area built after it, which
// they may not include (the library asks the dashboard to recompute its
// statistics). The later area's provider fills it when it is made and clears
// it before it goes, while work of the earlier area may still be running.
// Safe from any thread: clearing waits for the calls under way, and a call
// while it is empty does nothing and yields R's default.
template <typename R, typename... Args>
class AreaHook<R(Args...)> {
public:
    void fill(std::function<R(Args...)> call) {
        std::unique_lock lock(mutex_);
        call_ = std::move(call);
    }
    void clear() { fill({}); }
    bool filled() const {
        std::shared_lock lock(mutex_);
        return bool(call_);
    }

    R operator()(Args... args) const {
        std::shared_lock lock(mutex_);
        if (!call_) return R();
        return call_(std::forward<Args>(args)...);
    }

private:
    mutable std::shared_mutex mutex_;
    std::function<R(Args...)> call_;
};

}  // namespace vlx
