// The pace of the throttled table stream, with a hand-moved clock and a timer
// that fires only when the test says so.
#include "app/db/streams/throttled_table_stream.h"

#include "app/core/background_work_gate.h"
#include "app/db/library_database.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace vlx;
using namespace vlx::test;
using namespace std::chrono_literals;

// Drives a throttled table stream on one thread with a hand-moved clock and a fake timer, so the
// exact delay it asks for can be compared. The fixture's create() must run first, since it wires
// the feed, gate, scan flag and timer into the stream. Each load then logs its start time and
// queues an open promise, which finishLoad() completes and whose result lands in `values`. The
// clock and the timer are independent: fire() runs the waiting callback without moving time, so a
// test advances the clock first when the start time matters.
class ManualStreamTimer final : public StreamTimer {
public:
    // Shared by the timer and the fixture, because the timer itself is moved into the stream's
    // options. A set delay is what counts as pending.
    struct Shot {
        std::optional<std::chrono::milliseconds> delay;
        std::function<void()> fire;
    };
    explicit ManualStreamTimer(std::shared_ptr<Shot> shot) : shot_(std::move(shot)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        shot_->delay = delay;
        shot_->fire = std::move(fire);
    }
    // Clears the shared shot in place, so the fixture sees the delay and the callback vanish
    // together.
    void cancel() override { *shot_ = {}; }
    bool isPending() const override { return shot_->delay.has_value(); }

private:
    std::shared_ptr<Shot> shot_;
};

class ThrottledStream : public ::testing::Test {
protected:
    using Stream = ThrottledTableStream<int>;

    void create(std::chrono::milliseconds fast = 400ms, std::chrono::milliseconds slow = 4000ms) {
        TableStreamOptions options;
        options.tables = {QStringLiteral("library_movies")};
        options.changes = &feed;
        options.fastInterval = fast;
        options.slowInterval = slow;
        options.clock = &clock;
        options.gate = &gate;
        // Reads the flag at the time of the call, so a test can flip `scanning` after create().
        options.scanRunning = [this] { return scanning; };
        options.scanStateChanges = [this](QObject* receiver, std::function<void()> changed) {
            scanReceiver = receiver;
            scanChanged = std::move(changed);
            // Nothing is really connected. The test plays the scanner by calling `scanChanged`
            // itself.
            return QMetaObject::Connection();
        };
        options.timer = std::make_unique<ManualStreamTimer>(shot);
        stream = throttledTableStream<int>(
            &owner, std::move(options),
            [this] {
                loadStarts.push_back(clock.steadyNow());
                // QPromise can't be copied and has to outlive this callback, so the queue shares
                // it until the test finishes the load.
                auto promise = std::make_shared<QPromise<DbResult<int>>>();
                promise->start();
                pending.push_back(promise);
                return promise->future();
            },
            [this](const DbResult<int>& value) { values.push_back(value); });
    }

    // Completes the oldest running load with `value` (or a failure).
    void finishLoad(std::optional<int> value) {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_FALSE(pending.empty());
        auto promise = pending.front();
        pending.pop_front();
        promise->addResult(value ? DbResult<int>(*value)
                                 : DbResult<int>(dbFailure(DbError::Kind::Failed, QStringLiteral("gone"))));
        promise->finish();
        // Handling one queued event may post another, so several passes run before the test looks
        // at `values`.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void fire() {
        ASSERT_TRUE(shot->fire);
        // The shot is emptied before the call, as a fired one-shot timer no longer waits. Clearing
        // it afterwards would wipe a delay that the callback had just set.
        auto fire = std::move(shot->fire);
        *shot = {};
        fire();
    }
    void notice(const QString& table = QStringLiteral("library_movies")) { Q_EMIT feed.tablesChanged({table}); }
    std::chrono::milliseconds sinceFirstLoad(std::size_t load) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(loadStarts.at(load) - loadStarts.front());
    }

    // The options keep pointers to the clock, gate and feed. Members are destroyed in reverse
    // order, so these three outlive `owner`.
    ManualClock clock;
    BackgroundWorkGate gate;
    DatabaseChangeFeed feed;
    QObject owner;
    bool scanning = false;
    QObject* scanReceiver = nullptr;
    std::function<void()> scanChanged;
    std::shared_ptr<ManualStreamTimer::Shot> shot = std::make_shared<ManualStreamTimer::Shot>();
    Stream* stream = nullptr;
    std::vector<std::chrono::steady_clock::time_point> loadStarts;
    std::deque<std::shared_ptr<QPromise<DbResult<int>>>> pending;
    std::vector<DbResult<int>> values;
};

TEST_F(ThrottledStream, LoadsAtOnceThenOnceForABurstNoSoonerThanTheInterval) {
    create();
    ASSERT_EQ(loadStarts.size(), 1u);
    finishLoad(1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].value(), 1);

    clock.advance(50ms);
    for (int i = 0; i < 10; ++i) {
        notice();
        clock.advance(5ms);
    }
    // This table isn't among the watched ones, so it must leave the waiting load as it is.
    notice(QStringLiteral("library_episodes"));
    ASSERT_TRUE(shot->delay);
    // The first notice came 50 ms after the load began: 400 - 50 = 350. The nine after it neither
    // restart nor shorten the wait.
    EXPECT_EQ(*shot->delay, 350ms);
    // 50 ms, ten steps of 5 ms and these 300 ms put the second load at 400 ms.
    clock.advance(300ms);
    fire();
    ASSERT_EQ(loadStarts.size(), 2u);
    EXPECT_EQ(sinceFirstLoad(1), 400ms);
    finishLoad(2);
    EXPECT_FALSE(stream->hasPendingLoad());

    // Long after the last load, a notice loads at once.
    clock.advance(2000ms);
    notice();
    // The last load began at 400 ms and the clock is at 2400 ms, so the wait is zero, never
    // negative. Even then the load goes through the timer.
    EXPECT_EQ(*shot->delay, 0ms);
}

TEST_F(ThrottledStream, NoticesDuringALoadGiveExactlyOneMoreLoad) {
    create();
    notice();
    notice();
    // While a load runs, a notice is only remembered. The timer starts once the load has finished.
    EXPECT_FALSE(stream->hasPendingLoad());
    clock.advance(100ms);
    finishLoad(1);
    ASSERT_TRUE(shot->delay);
    // The interval counts from the start of the load, not its end: 400 - 100 = 300.
    EXPECT_EQ(*shot->delay, 300ms);
    clock.advance(300ms);
    fire();
    finishLoad(2);
    EXPECT_EQ(loadStarts.size(), 2u);
    EXPECT_FALSE(stream->hasPendingLoad());
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(ThrottledStream, BackgroundWorkSlowsTheLoadsDown) {
    create();
    finishLoad(1);
    {
        BackgroundWorkGate::RunSlot slot = gate.acquireRunSlot();
        ASSERT_TRUE(slot.held());
        clock.advance(100ms);
        notice();
        // A held run slot selects the slow interval: 4000 - 100 = 3900.
        EXPECT_EQ(*shot->delay, 3900ms);
        // Fired without moving the clock, so the second load starts at 100 ms.
        fire();
        finishLoad(2);
    }
    clock.advance(100ms);
    notice();
    // The slot went back at the end of the block, so the fast interval applies again: the clock is
    // at 200 ms, the load began at 100 ms, and 400 - 100 = 300.
    EXPECT_EQ(*shot->delay, 300ms);
}

TEST_F(ThrottledStream, AScanThatEndsWhileALoadWaitsBringsTheLoadForward) {
    scanning = true;
    create();
    finishLoad(1);
    clock.advance(100ms);
    notice();
    EXPECT_EQ(*shot->delay, 3900ms);
    clock.advance(200ms);
    ASSERT_EQ(scanReceiver, stream);
    ASSERT_TRUE(scanChanged);
    scanChanged();
    // The scan still runs, so the waiting shot is kept. A fresh calculation at 300 ms would have
    // given 3700.
    EXPECT_EQ(*shot->delay, 3900ms);
    scanning = false;
    scanChanged();
    ASSERT_TRUE(shot->delay);
    // Now the wait is worked out anew with the fast interval: 400 - 300 = 100.
    EXPECT_EQ(*shot->delay, 100ms);
}

TEST_F(ThrottledStream, AFailedLoadIsReportedAndTheStreamGoesOn) {
    create();
    finishLoad(std::nullopt);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FALSE(values[0].has_value());
    clock.advance(1000ms);
    notice();
    fire();
    finishLoad(7);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].value(), 7);
}

TEST_F(ThrottledStream, ACancelledLoadStillLetsTheNextOneStart) {
    create();
    ASSERT_EQ(pending.size(), 1u);
    auto cancelled = pending.front();
    pending.pop_front();
    // Cancelled and finished without a result, so the stream gets a completed future that holds no
    // value to read.
    cancelled->future().cancel();
    cancelled->finish();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    clock.advance(1000ms);
    notice();
    // Either way of starting is accepted, through the timer or at once; finishLoad() fails if no
    // load began.
    if (shot->fire) fire();
    finishLoad(3);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().value(), 3);
}

TEST_F(ThrottledStream, AfterDisposeNoValueComesAndNoTimerWaits) {
    create();
    finishLoad(1);
    notice();
    ASSERT_TRUE(stream->hasPendingLoad());
    stream->dispose();
    EXPECT_FALSE(stream->hasPendingLoad());
    notice();
    EXPECT_FALSE(stream->hasPendingLoad());

    // A load that runs while the stream ends completes without a value.
    create();
    stream->dispose();
    finishLoad(3);
    // The one value is from the first stream. The load that finished after dispose() added none.
    EXPECT_EQ(values.size(), 1u);
    EXPECT_FALSE(stream->hasPendingLoad());
}

// A whole table's rows reach the sink as they were loaded, not as a copy made
// on the UI thread.
TEST_F(ThrottledStream, TheLoadedRowsAreHandedOverWithoutACopy) {
    // Built by hand because create() is fixed to int rows.
    TableStreamOptions options;
    options.tables = {QStringLiteral("library_movies")};
    options.changes = &feed;
    options.clock = &clock;
    options.gate = &gate;
    options.timer = std::make_unique<ManualStreamTimer>(shot);
    const int* loaded = nullptr;
    const int* delivered = nullptr;
    auto promise = std::make_shared<QPromise<DbResult<std::vector<int>>>>();
    throttledTableStream<std::vector<int>>(
        &owner, std::move(options),
        [&] {
            promise->start();
            return promise->future();
        },
        [&](DbResult<std::vector<int>> rows) {
            ASSERT_TRUE(rows.has_value());
            // Moving a vector hands over its buffer, so the address stays the same, while a copy
            // anywhere on the way would change it.
            const std::vector<int> kept = std::move(*rows);
            // Only the address is kept for the comparison. The buffer is gone when `kept` leaves
            // scope, so it must not be read through this pointer.
            delivered = kept.data();
        });
    std::vector<int> rows(100000, 7);
    loaded = rows.data();
    promise->addResult(DbResult<std::vector<int>>(std::move(rows)));
    promise->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered != nullptr; }, 5000));
    EXPECT_EQ(delivered, loaded);
}

}  // namespace
