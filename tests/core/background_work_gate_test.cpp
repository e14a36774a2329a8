/*
 * Tests the gate that lets at most two background jobs run at once and holds work back during a
 * pause or playback. Jobs run on their own threads and block behind doors, while the test thread
 * polls the gate's labels and counters to learn when a job has reached a known state, then opens a
 * door or changes the gate. That polling before each step is what makes the order of arrivals
 * certain. The fixture joins its threads before the gate is destroyed, so a failed check ends the
 * test instead of leaving threads on a dead gate.
 */
#include "app/core/background_work_gate.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::BackgroundJobCancelled;
using vlx::BackgroundWorkGate;
using RunSlot = vlx::BackgroundWorkGate::RunSlot;

// An upper bound for a failing test only; the waits that use it return as soon as their condition
// holds.
constexpr auto kLimit = 30s;

// Polls until the condition holds or the limit passes. The condition is tested before the clock,
// so one that already holds succeeds without sleeping.
template <typename Condition>
bool eventually(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Only waits and leaves the result in place, so a later get() returns at once or throws the job's
// error.
template <typename Future>
bool ready(const Future& future) {
    return future.wait_for(kLimit) == std::future_status::ready;
}

// For a caller that was seen blocked at the gate: it has not come through.
template <typename Future>
bool stillWaiting(const Future& future) {
    // Passing costs the full 100 ms, and it shows only that the caller did not come through in
    // that time. Callers therefore first wait for a counter that proves the thread has reached the
    // gate.
    return future.wait_for(100ms) == std::future_status::timeout;
}

// A door a job waits behind until the test opens it. A door that goes away
// unopened lets its jobs through.
struct Door {
    // Must stay above `opened`, whose initializer takes the future from it. open() may be called
    // once per door, since a second set_value throws.
    std::promise<void> promise;
    std::shared_future<void> opened = promise.get_future().share();
    void open() { promise.set_value(); }
};

// Waits without calling get(): a door destroyed unopened leaves a broken_promise error in the
// future, which counts as ready here and lets the job go on. The time limit turns a forgotten door
// into an error instead of a hang.
void pass(const std::shared_future<void>& door) {
    if (door.wait_for(kLimit) != std::future_status::ready) throw std::runtime_error("door never opened");
}

QStringList labels(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromLatin1(name);
    return list;
}

class BackgroundWorkGateTest : public ::testing::Test {
protected:
    // Opens the gate so that every thread still waiting when a test fails ends.
    ~BackgroundWorkGateTest() override {
        // Runs before the members are destroyed, so threads held by a pause or a playback hold are
        // released before `threads_` joins them.
        gate.setPaused(false);
        gate.clearPlaybackHold();
    }

    // Runs `work` on its own thread. The fixture keeps a reference, so a thread
    // left waiting by a failed check is joined only after the test's own run
    // slots and doors are gone.
    template <typename Work>
    auto spawn(Work work) {
        // The last reference to a std::async future blocks in its destructor until the thread
        // ends. The copy kept here moves that wait to the fixture's end. It uses wait() and not
        // get(), so a job's exception cannot escape while joining.
        auto future = std::async(std::launch::async, std::move(work)).share();
        threads_.push_back([future] { future.wait(); });
        return future;
    }

    // A job on its own thread that runs until `door` opens, then yields `value`.
    std::shared_future<int> startJob(const char* label, Door& door, int value = 0) {
        // The door's future is copied and no reference to the Door is kept, since the thread may
        // outlive the test's local doors. The inner lambda may refer to that copy because it runs
        // within this call.
        return spawn([this, label, opened = door.opened, value] {
            return gate.runBackgroundJob(
                [&opened, value] {
                    pass(opened);
                    return value;
                },
                QString::fromLatin1(label));
        });
    }

    // Must stay above `threads_`. Members are destroyed in reverse order, so the threads are
    // joined and the results in their futures, run slots among them, are gone while the gate still
    // exists.
    BackgroundWorkGate gate;

private:
    // Joins in its destructor body, before the stored functions and the futures they hold are
    // destroyed.
    struct Joiner {
        std::vector<std::function<void()>> joins;
        ~Joiner() {
            for (const auto& join : joins) join();
        }
        void push_back(std::function<void()> join) { joins.push_back(std::move(join)); }
    };
    Joiner threads_;
};

TEST_F(BackgroundWorkGateTest, ThirdJobWaitsAndStartsBeforeLaterArrivals) {
    Door a, b, c, d;
    // Each job is started only after the one before it shows up at the gate, because threads
    // started together could arrive in any order.
    auto jobA = startJob("A", a, 1);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"A"}); }));
    auto jobB = startJob("B", b, 2);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"A", "B"}); }));
    auto jobC = startJob("C", c, 3);
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));
    auto jobD = startJob("D", d, 4);
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 2; }));
    EXPECT_EQ(gate.waitingJobLabels(), labels({"C", "D"}));

    a.open();
    ASSERT_TRUE(ready(jobA));
    EXPECT_EQ(jobA.get(), 1);
    // A's slot goes to C, the longest waiter, while D stays in line.
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"B", "C"}); }));
    EXPECT_EQ(gate.waitingJobLabels(), labels({"D"}));

    b.open();
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"C", "D"}); }));
    c.open();
    d.open();
    ASSERT_TRUE(ready(jobB) && ready(jobC) && ready(jobD));
    EXPECT_EQ(jobD.get(), 4);
    EXPECT_TRUE(gate.runningJobLabels().isEmpty());
    EXPECT_TRUE(gate.waitingJobLabels().isEmpty());
    EXPECT_EQ(gate.runSlotsInUse(), 0);
}

TEST_F(BackgroundWorkGateTest, FailingJobFreesItsSlotAndPassesItsErrorOn) {
    Door a, b, c;
    // No label is given, so the gate lists this job under its default text, "background job".
    auto failing = spawn([this, opened = a.opened] {
        return gate.runBackgroundJob([&opened]() -> int {
            pass(opened);
            throw std::runtime_error("disk gone");
        });
    });
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"background job"}); }));
    auto jobB = startJob("B", b);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels().size() == 2; }));
    // Waits for a slot that only the failing job can free, as B stays behind its door. C running
    // later proves that an exception releases the slot.
    auto jobC = startJob("C", c, 3);
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));

    a.open();
    ASSERT_TRUE(ready(failing));
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the text and throws again, so the outer check can still
                // see the type.
                failing.get();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "disk gone");
                throw;
            }
        },
        std::runtime_error);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"B", "C"}); }));
    b.open();
    c.open();
    ASSERT_TRUE(ready(jobB) && ready(jobC));
    EXPECT_EQ(gate.runSlotsInUse(), 0);
}

TEST_F(BackgroundWorkGateTest, PauseLetsRunningJobsFinishAndHoldsNewArrivals) {
    Door a, b, e;
    auto jobA = startJob("A", a);
    auto jobB = startJob("B", b);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels().size() == 2; }));
    // Set only after both jobs run: a pause does not interrupt them, it stops the next arrival.
    gate.setPaused(true);
    a.open();
    b.open();
    ASSERT_TRUE(ready(jobA) && ready(jobB));

    auto jobE = startJob("E", e, 5);
    // A job held by the pause is listed as waiting but counted as a pause waiter, and it takes no
    // slot meanwhile.
    ASSERT_TRUE(eventually([&] { return gate.waitingJobLabels() == labels({"E"}) && gate.pauseWaiterCount() == 1; }));
    EXPECT_TRUE(stillWaiting(jobE));
    EXPECT_EQ(gate.runSlotsInUse(), 0);

    gate.setPaused(false);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"E"}); }));
    e.open();
    ASSERT_TRUE(ready(jobE));
    EXPECT_EQ(jobE.get(), 5);
}

TEST_F(BackgroundWorkGateTest, PlaybackHoldsBlockUntilEveryHoldAndThePauseAreGone) {
    // Holds are counted: with two taken, the first release leaves one and the waiter stays
    // blocked.
    gate.takePlaybackHold();
    gate.takePlaybackHold();
    auto waiter = spawn([this] { return gate.waitIfPaused(); });
    ASSERT_TRUE(eventually([&] { return gate.pauseWaiterCount() == 1; }));
    EXPECT_TRUE(stillWaiting(waiter));
    gate.releasePlaybackHold();
    EXPECT_TRUE(stillWaiting(waiter));
    gate.releasePlaybackHold();
    ASSERT_TRUE(ready(waiter));
    EXPECT_TRUE(waiter.get());
    EXPECT_EQ(gate.pauseWaiterCount(), 0);

    // A hold and a pause block independently. Clearing the hold brings its count to 0, yet the
    // waiter stays until the pause is lifted as well.
    gate.takePlaybackHold();
    gate.setPaused(true);
    auto pausedWaiter = spawn([this] { return gate.waitIfPaused(); });
    ASSERT_TRUE(eventually([&] { return gate.pauseWaiterCount() == 1; }));
    gate.clearPlaybackHold();
    EXPECT_EQ(gate.playbackHoldCount(), 0);
    EXPECT_TRUE(stillWaiting(pausedWaiter));
    gate.togglePause();
    EXPECT_FALSE(gate.isPaused());
    ASSERT_TRUE(ready(pausedWaiter));
    EXPECT_TRUE(pausedWaiter.get());
}

// `actions` runs against a fresh gate, and `events` is the number of change signals it must cause.
// `name` becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct EventCase {
    const char* name;
    std::function<void(BackgroundWorkGate&)> actions;
    int events;
};

class BackgroundWorkGateEventTest : public BackgroundWorkGateTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(BackgroundWorkGateEventTest, ChangeEventsFollowVisibleChangesOnly) {
    // No event loop runs in this test, so the spy counts signals delivered before the actions
    // return.
    QSignalSpy spy(&gate, &BackgroundWorkGate::changed);
    GetParam().actions(gate);
    EXPECT_EQ(spy.count(), GetParam().events);
}

// Calls that alter nothing are silent: pausing twice gives one event, and releasing or clearing
// without a hold gives none. Taking and releasing a hold gives one each, and a single job gives
// three from arrival to end, even when a slot is free.
INSTANTIATE_TEST_SUITE_P(
    Events, BackgroundWorkGateEventTest,
    ::testing::Values(EventCase{"PauseTwice",
                                [](BackgroundWorkGate& gate) {
                                    gate.setPaused(true);
                                    gate.setPaused(true);
                                },
                                1},
                      EventCase{"ResumeWhenNotPaused", [](BackgroundWorkGate& gate) { gate.setPaused(false); }, 0},
                      EventCase{"ReleaseWithoutHold", [](BackgroundWorkGate& gate) { gate.releasePlaybackHold(); }, 0},
                      EventCase{"ClearWithoutHold", [](BackgroundWorkGate& gate) { gate.clearPlaybackHold(); }, 0},
                      EventCase{"TakeAndRelease",
                                [](BackgroundWorkGate& gate) {
                                    gate.takePlaybackHold();
                                    gate.releasePlaybackHold();
                                },
                                2},
                      EventCase{"JobStartsAndEnds",
                                [](BackgroundWorkGate& gate) { gate.runBackgroundJob([] {}, QStringLiteral("x")); },
                                3}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(BackgroundWorkGateTest, YieldWithNobodyWaitingKeepsTheSlot) {
    RunSlot slot = gate.acquireRunSlot();
    ASSERT_TRUE(slot.held());
    // True means the caller holds a slot afterwards; with an empty line it simply keeps the one it
    // had.
    EXPECT_TRUE(gate.yieldRunSlot(slot));
    EXPECT_TRUE(slot.held());
    EXPECT_EQ(gate.runSlotsInUse(), 1);
    slot.release();
    EXPECT_EQ(gate.runSlotsInUse(), 0);
}

TEST_F(BackgroundWorkGateTest, OnlyAHolderCanGiveItsSlotAway) {
    RunSlot first = gate.acquireRunSlot();
    RunSlot second = gate.acquireRunSlot();
    auto third = spawn([this] { return gate.acquireRunSlot(); });
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));

    // An empty RunSlot offers nothing to give away, so the yield is refused and the waiter gains
    // no slot from it.
    auto meddler = spawn([this] {
        RunSlot none;
        return gate.yieldRunSlot(none);
    });
    ASSERT_TRUE(ready(meddler));
    EXPECT_FALSE(meddler.get());
    EXPECT_TRUE(stillWaiting(third));
    EXPECT_EQ(gate.runSlotsInUse(), 2);

    // The holder's yield hands its slot to the waiter and queues behind it.
    auto yielding = spawn([this, slot = std::move(first)]() mutable { return gate.yieldRunSlot(slot) && slot.held(); });
    // Getting the slot here shows the handover. The yielder then lines up like any newcomer and
    // can continue only when another slot becomes free.
    ASSERT_TRUE(ready(third));
    EXPECT_TRUE(third.get().held());
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; })) << "the yielder did not queue again";
    EXPECT_TRUE(stillWaiting(yielding));
    EXPECT_EQ(gate.runSlotsInUse(), 2);
    // Frees the slot the yielder needs. Two remain in use afterwards: the one in the result of
    // `third` and the one the yielder regained.
    second.release();
    ASSERT_TRUE(ready(yielding));
    EXPECT_TRUE(yielding.get());
    EXPECT_EQ(gate.runSlotsInUse(), 2);
}

TEST_F(BackgroundWorkGateTest, NoMoreThanTwoJobsEverRun) {
    // Shared ownership lets threads still running after a failed check use the counters once the
    // test body has returned.
    struct Counters {
        std::atomic<int> active{0};
        std::atomic<int> peak{0};
        std::atomic<bool> done{false};
    };
    const auto counters = std::make_shared<Counters>();
    // A job that accepts the slot receives its own, so it can offer it to others in the middle of
    // its work. Six jobs of 40 steps each make 240 such offers.
    const auto job = [this, counters](RunSlot& slot) {
        for (int step = 0; step < 40; ++step) {
            const int now = ++counters->active;
            counters->peak = std::max(counters->peak.load(), now);
            std::this_thread::yield();
            // Lowered before yielding, because a job back in line does not count as running.
            // Otherwise the count could pass two while the gate works correctly.
            --counters->active;
            gate.yieldRunSlot(slot);
        }
    };
    // Callers without a slot keep trying to give one away while the jobs run.
    const auto meddle = [this, counters] {
        while (!counters->done) {
            RunSlot none;
            gate.yieldRunSlot(none);
        }
    };
    auto meddlerA = spawn(meddle);
    auto meddlerB = spawn(meddle);
    std::vector<std::shared_future<void>> jobs;
    for (int i = 0; i < 6; ++i) {
        jobs.push_back(spawn([this, job, i] { gate.runBackgroundJob(job, QStringLiteral("job %1").arg(i)); }));
    }
    // EXPECT and not ASSERT, so that a job that is not ready still lets the next line stop the
    // meddlers. They loop until `done` is set, and the fixture's join would otherwise wait
    // forever.
    for (const auto& finished : jobs) EXPECT_TRUE(ready(finished));
    counters->done = true;
    ASSERT_TRUE(ready(meddlerA) && ready(meddlerB));
    EXPECT_LE(counters->peak.load(), 2);
    EXPECT_EQ(gate.runSlotsInUse(), 0);
    EXPECT_TRUE(gate.runningJobLabels().isEmpty());
}

TEST_F(BackgroundWorkGateTest, CancelledWaitersLeaveTheLine) {
    // Holding both slots in the test itself forces the next job into the line.
    RunSlot first = gate.acquireRunSlot();
    RunSlot second = gate.acquireRunSlot();
    std::stop_source stop;
    auto cancelled = spawn([this, token = stop.get_token()] {
        try {
            // Returning at all means the job ran. A stop while in line must surface as the
            // exception instead.
            gate.runBackgroundJob([] { return 1; }, QStringLiteral("C"), token);
            return false;
        } catch (const BackgroundJobCancelled&) {
            return true;
        }
    });
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));
    stop.request_stop();
    ASSERT_TRUE(ready(cancelled));
    EXPECT_TRUE(cancelled.get());
    EXPECT_TRUE(gate.waitingJobLabels().isEmpty());
    EXPECT_EQ(gate.slotWaiterCount(), 0);

    Door d;
    auto next = startJob("D", d, 4);
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));
    // D is now first in line and gets the freed slot; an entry left behind by the cancelled job
    // would stand in its way.
    first.release();
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels() == labels({"D"}); }));
    d.open();
    ASSERT_TRUE(ready(next));
    EXPECT_EQ(next.get(), 4);

    gate.setPaused(true);
    std::stop_source pauseStop;
    // A plain pause wait reports a stop by returning false, where a job in the same position
    // throws. It needs no slot, so `second` still being held does not matter.
    auto pausedWait = spawn([this, token = pauseStop.get_token()] { return gate.waitIfPaused(token); });
    ASSERT_TRUE(eventually([&] { return gate.pauseWaiterCount() == 1; }));
    EXPECT_TRUE(stillWaiting(pausedWait));
    pauseStop.request_stop();
    ASSERT_TRUE(ready(pausedWait));
    EXPECT_FALSE(pausedWait.get());
}

// The application's close: every job at the gate, waiting for the pause to
// end or in line for a slot, gives up as if its stop had fired, a job that
// arrives afterwards too, and a running job keeps its slot until it ends.
TEST_F(BackgroundWorkGateTest, AClosedGateSendsEveryWaiterAwayNowAndLater) {
    // Yields true when the gate turned the job away, and false when the job ran.
    const auto cancelledJob = [this](const char* label) {
        return spawn([this, label] {
            try {
                gate.runBackgroundJob([] { return 1; }, QString::fromLatin1(label));
                return false;
            } catch (const BackgroundJobCancelled&) {
                return true;
            }
        });
    };
    Door a, b;
    auto jobA = startJob("A", a, 1);
    auto jobB = startJob("B", b, 2);
    ASSERT_TRUE(eventually([&] { return gate.runningJobLabels().size() == 2; }));
    // C must be in line before the pause is set. D and the plain waiter arrive after it and block
    // on the pause, so closing is tried against both kinds of waiting.
    auto inLine = cancelledJob("C");
    ASSERT_TRUE(eventually([&] { return gate.slotWaiterCount() == 1; }));
    gate.setPaused(true);
    auto paused = cancelledJob("D");
    auto pausedWait = spawn([this] { return gate.waitIfPaused(); });
    ASSERT_TRUE(eventually([&] { return gate.pauseWaiterCount() == 2; }));

    gate.close();
    ASSERT_TRUE(ready(inLine) && ready(paused) && ready(pausedWait));
    EXPECT_TRUE(inLine.get());
    EXPECT_TRUE(paused.get());
    EXPECT_FALSE(pausedWait.get());
    EXPECT_TRUE(gate.waitingJobLabels().isEmpty());
    EXPECT_EQ(gate.slotWaiterCount(), 0);

    // Lifts the pause so that the late job is turned away by the closed gate and not merely held
    // back.
    gate.setPaused(false);
    auto late = cancelledJob("E");
    ASSERT_TRUE(ready(late));
    EXPECT_TRUE(late.get());
    // Asking for a slot directly does not throw on a closed gate; it returns a slot that is not
    // held.
    EXPECT_FALSE(gate.acquireRunSlot().held());

    // Closing did not touch the running jobs: both still deliver their values, 1 + 2 = 3, and free
    // their slots.
    a.open();
    b.open();
    ASSERT_TRUE(ready(jobA) && ready(jobB));
    EXPECT_EQ(jobA.get() + jobB.get(), 3);
    EXPECT_EQ(gate.runSlotsInUse(), 0);
}

TEST_F(BackgroundWorkGateTest, StalePlaybackHoldIsLoggedAndCleared) {
    vlx::test::LogCapture log;
    gate.takePlaybackHold();
    // The argument says whether a player reports playing. While one does, the hold is justified
    // and stays; otherwise it is dropped, logged and reported with true.
    EXPECT_FALSE(gate.releaseStalePlaybackHold(true));
    EXPECT_EQ(gate.playbackHoldCount(), 1);
    EXPECT_TRUE(gate.releaseStalePlaybackHold(false));
    EXPECT_EQ(gate.playbackHoldCount(), 0);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Releasing a stale playback hold on the background-work gate — no player reports playing.")));
}

}  // namespace
