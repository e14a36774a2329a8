/*
 * Drives NoticeDismissTimers with timers fired by hand, so no test waits for real time. HandTimers
 * supplies the function that starts a timer and records the delay and the call; the test then
 * fires them and checks which dismissals ran and which keys still count as pending.
 */
#include "app/core/notice_dismiss_timers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// Timers that fire, in the order they were started, when the test says so.
struct HandTimers {
    // The returned function keeps a pointer to this object, so the tests declare HandTimers before
    // the timers that use it.
    vlx::NoticeDismissTimers::DelayedCall delayedCall() {
        return [this](std::chrono::milliseconds delay, std::function<void()> call) {
            delays.push_back(delay);
            calls.push_back(std::move(call));
        };
    }
    // Fires the timers started so far; ones they start wait for the next call.
    void fireAll() {
        std::vector<std::function<void()>> due;
        // Emptying calls first lets a running call start another timer: its push_back then goes to
        // the emptied vector and not to the one being looped over.
        due.swap(calls);
        for (const auto& call : due) call();
    }
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> calls;
};

TEST(NoticeDismissTimers, ShowingAgainRestartsTheTimerAndCancelStopsIt) {
    HandTimers hand;
    vlx::NoticeDismissTimers timers(hand.delayedCall());
    QStringList dismissed;
    timers.debounceKey(QStringLiteral("n1"), [&] { dismissed << QStringLiteral("n1 first"); });
    timers.debounceKey(QStringLiteral("n1"), [&] { dismissed << QStringLiteral("n1 again"); });
    timers.debounceKey(QStringLiteral("n2"), [&] { dismissed << QStringLiteral("n2"); });
    timers.cancel(QStringLiteral("n2"));
    EXPECT_TRUE(timers.hasPendingTimer(QStringLiteral("n1")));
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n2")));
    EXPECT_EQ(hand.delays.back(), 5s);

    // HandTimers cannot withdraw a call, so those started for the replaced and the cancelled
    // notice still run here; the class itself has to let them pass without a dismissal.
    hand.fireAll();
    EXPECT_EQ(dismissed, QStringList{QStringLiteral("n1 again")});
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n1")));
}

TEST(NoticeDismissTimers, ADismissalMayShowTheNoticeAgain) {
    HandTimers hand;
    vlx::NoticeDismissTimers timers(hand.delayedCall());
    int dismissals = 0;
    std::function<void()> dismiss = [&] {
        // Only the first dismissal shows the notice again. The timer it starts under the same key
        // must still be pending once the call that started it has ended.
        if (++dismissals == 1) timers.debounceKey(QStringLiteral("n1"), dismiss);
    };
    timers.debounceKey(QStringLiteral("n1"), dismiss);
    hand.fireAll();
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(timers.hasPendingTimer(QStringLiteral("n1")));
    hand.fireAll();
    EXPECT_EQ(dismissals, 2);
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n1")));
}

}  // namespace
