#include "app/core/guarded_continuation.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vlx::BackgroundCalls;
using vlx::BackgroundRunner;
using vlx::GuardedPost;

// Runs each piece of work on a thread of its own, as the provider graph's
// threads do; the threads are joined when the runner's owner goes.
class ThreadRunner {
public:
    ~ThreadRunner() { joinAll(); }

    BackgroundRunner runner() {
        return [this](std::function<void(std::stop_token)> work) {
            std::lock_guard lock(mutex_);
            threads_.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
        };
    }

    void joinAll() {
        std::vector<std::jthread> done;
        {
            std::lock_guard lock(mutex_);
            done.swap(threads_);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::jthread> threads_;
};

// Where continuations ran, read from the test's thread.
struct Arrivals {
    std::mutex mutex;
    std::vector<std::pair<std::string, QThread*>> seen;

    void note(const std::string& what) {
        std::lock_guard lock(mutex);
        seen.emplace_back(what, QThread::currentThread());
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

// The guard lives on a thread of its own, neither the test's (the UI thread
// in the program) nor the one the work ends on: every way back lands there.
TEST(GuardedContinuation, EveryWayBackRunsOnTheGuardsThread) {
    QThread owner;
    owner.start();
    auto* guard = new QObject;
    guard->moveToThread(&owner);
    ThreadRunner threads;
    Arrivals arrivals;
    std::atomic<QThread*> workThread = nullptr;
    std::atomic_bool calledAtOnce = false;

    // Made and used on the guard's thread, as a screen does.
    auto calls = std::make_shared<std::unique_ptr<BackgroundCalls>>();
    vlx::postToThreadOf(guard, [&, guard, calls] {
        *calls = std::make_unique<BackgroundCalls>(guard, threads.runner());
        (*calls)->run<int>(
            [&workThread](std::stop_token) {
                workThread = QThread::currentThread();
                return 7;
            },
            [&arrivals](int value) { arrivals.note("run " + std::to_string(value)); });
        vlx::continueOnThreadOf(guard, vlx::resultOnRunner<int>(threads.runner(), [](std::stop_token) { return 8; }),
                                [&arrivals](int value) { arrivals.note("future " + std::to_string(value)); });
        bool ran = false;
        vlx::callOnThreadOf(guard, [&ran] { ran = true; });
        calledAtOnce = ran;
    });
    GuardedPost post(guard);
    std::thread([post, &arrivals] { post([&arrivals] { arrivals.note("post"); }); }).join();
    vlx::callOnThreadOf(guard, [&arrivals] { arrivals.note("call"); });

    ASSERT_TRUE(QTest::qWaitFor([&arrivals] { return arrivals.size() == 4; }, 10000));
    EXPECT_TRUE(calledAtOnce);
    ASSERT_NE(workThread.load(), nullptr);
    for (const auto& [what, thread] : arrivals.seen) {
        EXPECT_EQ(thread, &owner) << what;
        EXPECT_NE(thread, workThread.load()) << what;
    }

    vlx::postToThreadOf(guard, [guard, calls] {
        calls->reset();
        delete guard;
        QThread::currentThread()->quit();
    });
    ASSERT_TRUE(owner.wait(10000));
}

// Work still under way when its guard goes ends on its thread, and nothing
// comes back: not its result, not a report it posts afterwards. A guard that
// stays, waiting on the same kind of work, gets its result in the same turns.
TEST(GuardedContinuation, NothingComesBackOnceTheGuardIsGone) {
    ThreadRunner threads;
    std::latch release(1);
    std::vector<std::string> arrived;
    const auto heldWork = [&release](std::stop_token) {
        release.wait();
        return 1;
    };

    auto* gone = new QObject;
    QObject stays;
    auto leaving = std::make_unique<BackgroundCalls>(gone, threads.runner());
    BackgroundCalls staying(&stays, threads.runner());
    const GuardedPost lateReport(gone);
    const auto flag = lateReport.aliveFlag();

    leaving->run<int>(heldWork, [&arrived](int) { arrived.push_back("run of the gone guard"); });
    vlx::continueOnThreadOf(gone, vlx::resultOnRunner<int>(threads.runner(), heldWork),
                            [&arrived](int) { arrived.push_back("future of the gone guard"); });
    staying.run<int>(heldWork, [&arrived](int) { arrived.push_back("run of the staying guard"); });

    leaving.reset();
    delete gone;
    EXPECT_FALSE(flag->load());
    release.count_down();
    threads.joinAll();
    lateReport([&arrived] { arrived.push_back("report after the guard went"); });

    ASSERT_TRUE(QTest::qWaitFor([&arrived] { return !arrived.empty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, std::vector<std::string>{"run of the staying guard"});
}

// Work its runner drops (the application closing) ends its future without a
// result, which continues with nothing rather than a made-up value.
TEST(GuardedContinuation, WorkTheRunnerDropsContinuesWithNothing) {
    QObject guard;
    bool continued = false;
    bool finished = false;
    const BackgroundRunner dropping = [](std::function<void(std::stop_token)>) {};
    const QFuture<int> dropped = vlx::resultOnRunner<int>(dropping, [](std::stop_token) { return 3; });
    vlx::continueOnThreadOf(&guard, dropped, [&continued](int) { continued = true; });
    QPromise<int> marker;
    marker.start();
    vlx::continueOnThreadOf(&guard, marker.future(), [&finished](int) { finished = true; });
    marker.addResult(0);
    marker.finish();

    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 10000));
    EXPECT_TRUE(dropped.isFinished());
    EXPECT_FALSE(continued);
}

// A continuation someone waits on hands its result to the future it returns,
// a void future continues once done but not once cancelled, and the returned
// future of a guard that went ends without a result.
TEST(GuardedContinuation, AWaitedContinuationHandsItsResultOnOrEndsWithNothing) {
    ThreadRunner threads;
    std::latch release(1);
    QObject stays;
    auto* gone = new QObject;
    std::vector<std::string> ran;

    const QFuture<int> doubled =
        vlx::thenOnThreadOf(&stays, vlx::resultOnRunner<int>(threads.runner(), [](std::stop_token) { return 21; }),
                            [](int value) { return value * 2; });
    QPromise<void> done;
    done.start();
    const QFuture<void> afterDone = vlx::thenOnThreadOf(&stays, done.future(), [&ran] { ran.push_back("done"); });
    QPromise<void> cancelled;
    cancelled.start();
    const QFuture<void> afterCancel =
        vlx::thenOnThreadOf(&stays, cancelled.future(), [&ran] { ran.push_back("cancelled"); });
    const QFuture<int> orphan = vlx::thenOnThreadOf(gone,
                                                    vlx::resultOnRunner<int>(threads.runner(),
                                                                             [&release](std::stop_token) {
                                                                                 release.wait();
                                                                                 return 1;
                                                                             }),
                                                    [&ran](int value) {
                                                        ran.push_back("gone");
                                                        return value;
                                                    });
    done.finish();
    cancelled.future().cancel();
    cancelled.finish();
    delete gone;
    release.count_down();
    threads.joinAll();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return doubled.isFinished() && afterDone.isFinished() && afterCancel.isFinished(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(doubled.result(), 42);
    EXPECT_EQ(ran, std::vector<std::string>{"done"});
    EXPECT_TRUE(orphan.isFinished());
    EXPECT_EQ(orphan.resultCount(), 0);
}

// A worker that keeps reporting while its guard is destroyed: no report runs
// once the guard is gone, whatever moment the destruction falls on.
TEST(GuardedContinuation, ReportsRacingTheGuardsEndNeverRunAfterIt) {
    for (int round = 0; round < 20; ++round) {
        auto* guard = new QObject;
        auto destroyed = std::make_shared<std::atomic_bool>(false);
        std::atomic_bool ranLate = false;
        std::atomic_bool ranAny = false;
        std::atomic_bool stop = false;
        std::thread reporter([post = GuardedPost(guard), destroyed, &ranLate, &ranAny, &stop] {
            while (!stop) {
                post([destroyed, &ranLate, &ranAny] {
                    ranAny = true;
                    if (*destroyed) ranLate = true;
                });
            }
        });
        ASSERT_TRUE(QTest::qWaitFor([&ranAny] { return ranAny.load(); }, 10000));
        destroyed->store(true);
        delete guard;
        QCoreApplication::processEvents();
        stop = true;
        reporter.join();
        QCoreApplication::processEvents();
        EXPECT_FALSE(ranLate) << "round " << round;
    }
}

}  // namespace
