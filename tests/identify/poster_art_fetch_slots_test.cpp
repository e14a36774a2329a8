// The limit on picture fetches: four at once, the newest waiter first.
#include "app/identify/metadata/poster_art_fetch_slots.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ArtFetchSlots, TheNewestWaiterStartsFirstAndAFailureFreesItsSlot) {
    // With a single slot, a second fetch has to wait while the first is held, so the order of the
    // waiters can be seen.
    vlx::ArtFetchSlots slots(1);
    std::atomic_bool holdFirst{true};
    std::mutex orderMutex;
    std::vector<char> order;
    const auto note = [&](char name) {
        const std::lock_guard lock(orderMutex);
        order.push_back(name);
    };
    const auto started = [&] {
        const std::lock_guard lock(orderMutex);
        return !order.empty();
    };
    std::vector<std::thread> threads;
    // However the test ends, the held fetch ends and every thread is joined.
    struct Joiner {
        // Declared after holdFirst and threads, so it is destroyed before them. The flag must drop
        // before the joins, because the first fetch spins on it and its join would not return.
        std::atomic_bool& hold;
        std::vector<std::thread>& threads;
        ~Joiner() {
            hold = false;
            for (std::thread& thread : threads) thread.join();
        }
    } joiner{holdFirst, threads};
    threads.emplace_back([&] {
        try {
            slots.run([&]() -> int {
                note('a');
                while (holdFirst) std::this_thread::yield();
                throw std::runtime_error("fetch failed");
            });
        } catch (const std::runtime_error&) {
        }
    });
    ASSERT_TRUE(QTest::qWaitFor(started, 10000));
    threads.emplace_back([&] { slots.run([&] { note('b'); }); });
    // The second fetch must be counted as waiting before the third starts; otherwise it would not
    // be certain which is the newest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slots.waiting() == 1; }, 10000));
    threads.emplace_back([&] { slots.run([&] { note('c'); }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return slots.waiting() == 2; }, 10000));
    holdFirst = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return slots.waiting() == 0; }, 10000));
    // Joining lets order be read without its mutex. Clearing the list keeps Joiner from joining a
    // thread twice, which would throw in its destructor.
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'b'}));
    EXPECT_EQ(slots.waiting(), 0);
}

}  // namespace
