#include "app/core/area_hook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using namespace std::chrono_literals;

// The area that filled the hook goes while a call into it runs on another
// thread: clearing waits for that call, and the calls after it reach nothing.
TEST(AreaHook, ClearingWaitsForTheCallUnderWayAndLaterCallsReachNothing) {
    vlx::AreaHook<int(int)> hook;
    EXPECT_EQ(hook(1), 0);

    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic_bool callEnded = false;
    std::atomic_int calls = 0;
    hook.fill([&](int value) {
        ++calls;
        entered.set_value();
        released.wait();
        callEnded = true;
        return value * 2;
    });
    auto call = std::async(std::launch::async, [&] { return hook(21); });
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);

    std::promise<void> clearing;
    auto cleared = std::async(std::launch::async, [&] {
        clearing.set_value();
        hook.clear();
        return callEnded.load();
    });
    clearing.get_future().wait();
    release.set_value();
    ASSERT_EQ(cleared.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(cleared.get());
    EXPECT_EQ(call.get(), 42);

    EXPECT_EQ(hook(5), 0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
