#include "app/ui_kit/notice_dismiss_timers.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A zero-length timer started after the ones under test: timers due at the same
// moment fire in the order they were started, so once it has fired every
// earlier timer that was still running has fired too.
class LastTimer {
public:
    LastTimer() {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired_ = true; });
        timer_.start();
    }
    bool waitUntilFired() {
        return QTest::qWaitFor([this] { return fired_; }, 5000);
    }

private:
    QTimer timer_;
    bool fired_ = false;
};

TEST(NoticeDismissTimers, ShowingAgainRestartsTheTimerAndCancelStopsIt) {
    vlx::NoticeDismissTimers timers(0ms);
    QStringList dismissed;
    timers.debounceKey(QStringLiteral("n1"), [&] { dismissed << QStringLiteral("n1 first"); });
    timers.debounceKey(QStringLiteral("n1"), [&] { dismissed << QStringLiteral("n1 again"); });
    timers.debounceKey(QStringLiteral("n2"), [&] { dismissed << QStringLiteral("n2"); });
    timers.cancel(QStringLiteral("n2"));
    EXPECT_TRUE(timers.hasPendingTimer(QStringLiteral("n1")));
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n2")));

    LastTimer last;
    ASSERT_TRUE(last.waitUntilFired());
    EXPECT_EQ(dismissed, QStringList{QStringLiteral("n1 again")});
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n1")));
}

TEST(NoticeDismissTimers, ADismissalMayShowTheNoticeAgain) {
    vlx::NoticeDismissTimers timers(0ms);
    int dismissals = 0;
    std::function<void()> dismiss = [&] {
        if (++dismissals == 1) timers.debounceKey(QStringLiteral("n1"), dismiss);
    };
    timers.debounceKey(QStringLiteral("n1"), dismiss);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissals == 2; }, 5000));
    EXPECT_FALSE(timers.hasPendingTimer(QStringLiteral("n1")));
}

}  // namespace
