// The run queue with the real executor and database: files at once, one run
// per file, outcomes, stop, and a restart after a crash that left a run
// "running".
#include "app/automation/pipelines/interrupted_runs.h"
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/run_queue_sink.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A step that holds its run until the test opens the gate (or the run is
// cancelled), counting how many run at once and on which files.
class GateAdapter final : public PipelineStepAdapter {
public:
    PipelineStepResult run(const PipelineStepInput& input) override {
        {
            // The lock covers only the counting. Held through the wait below, it would block
            // waitForRunning and keep a second run from being counted.
            std::unique_lock lock(mutex_);
            seen_.push_back(input.currentPath);
            ++running_;
            maxRunning_ = std::max(maxRunning_, running_);
            changed_.notify_all();
        }
        while (!open_ && (holdThroughCancel_ || !input.cancelled())) input.cancel->waitFor(20ms);
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
        // Cancellation is checked after the wait, so a run that was held through a stop still
        // reports itself cancelled once the gate opens.
        if (input.cancelled()) return PipelineStepResult::cancelled();
        return PipelineStepResult::succeeded(std::nullopt, note_);
    }
    // The count must match exactly, so a test should wait for a number that stays put while the
    // gate is closed. The limit of ten seconds turns a hang into a failed assertion.
    bool waitForRunning(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return running_ == count; });
    }
    // Opening is for good, as nothing closes the gate again. It wakes nobody directly: held runs
    // see it at their next look, at most about 20 ms later.
    void open() { open_ = true; }
    // Steps that see a stop only once the gate opens, like a step that cannot
    // be cut short: a stopped file is then still running until then.
    void holdThroughCancel() { holdThroughCancel_ = true; }
    int maxRunning() {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }
    QStringList seen() {
        std::lock_guard lock(mutex_);
        return QStringList(seen_.begin(), seen_.end());
    }
    // Runs read this without the mutex, so a test must set it before any run starts.
    std::optional<QString> note_;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QString> seen_;
    int running_ = 0;
    int maxRunning_ = 0;
    // Both flags are read in the wait loop outside the mutex while the test thread sets them,
    // which is why they are atomic.
    std::atomic<bool> open_{false};
    std::atomic<bool> holdThroughCancel_{false};
};

class PipelineRunQueueTest : public ::testing::Test {
protected:
    // The order of these members matters: the executor is built from the database, the gate and
    // the lanes, and the database and settings live inside dir. Destruction runs the other way
    // round.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineLanes lanes;
    std::shared_ptr<GateAdapter> gate = std::make_shared<GateAdapter>();
    PipelineExecutor executor{*database, {{u"rename"_s, gate}}, lanes};

    PipelineTemplate pipeline() const {
        PipelineTemplate made;
        made.id = 5;
        made.name = u"Tidy"_s;
        made.stepsJson = uR"([{"kind":"rename"}])"_s;
        return made;
    }
    // The queue gets plain pointers to the fixture's members and a lookup that captures the
    // fixture, so it must be gone before the fixture is. Another store can be passed in to play a
    // restarted program.
    std::unique_ptr<PipelineRunQueue> makeQueue(SettingsStore* store = nullptr) {
        PipelineRunQueue::Dependencies deps;
        deps.database = database.get();
        deps.executor = &executor;
        deps.lanes = &lanes;
        deps.settings = store ? store : &settings;
        // Only id 5 is known; any other id finds no pipeline.
        deps.findTemplate = [this](qint64 id) { return id == 5 ? std::optional(pipeline()) : std::nullopt; };
        return std::make_unique<PipelineRunQueue>(std::move(deps));
    }
    // The file is really written, because a run on a missing path ends as failed before it could
    // tell a test anything else.
    QString file(const QString& name) { return test::writeFile(dir.path(), name, "x"); }
    static std::vector<RunQueueStatus> statuses(const PipelineRunQueue& queue) {
        std::vector<RunQueueStatus> words;
        for (const auto& item : queue.snapshot().items) words.push_back(item.status);
        return words;
    }
};

TEST_F(PipelineRunQueueTest, WorksOnAsManyFilesAtOnceAsTheLanesAllow) {
    lanes.setFilesAtOnce(2);
    auto queue = makeQueue();
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv", "d.mkv"}) ASSERT_TRUE(queue->enqueueRun(5, file(QString::fromLatin1(name)), u"Watch folder In"_s));
    ASSERT_TRUE(gate->waitForRunning(2));
    // The gate is still closed, so this picture is stable: the first two files hold the two lanes
    // and the others wait in the order they were added.
    EXPECT_EQ(statuses(*queue), (std::vector{RunQueueStatus::Running, RunQueueStatus::Running, RunQueueStatus::Pending,
                                            RunQueueStatus::Pending}));
    // Raising the limit must start a third file by itself. No file is added and none ends between
    // here and the wait.
    lanes.setFilesAtOnce(3);
    ASSERT_TRUE(gate->waitForRunning(3));
    gate->open();
    ASSERT_TRUE(queue->waitUntilIdle(10s));
    // The peak is 3 although four files were queued, so the fourth started only after another had
    // left its lane.
    EXPECT_EQ(gate->maxRunning(), 3);
    EXPECT_TRUE(queue->snapshot().items.empty());  // clean successes leave the list
}

TEST_F(PipelineRunQueueTest, AListenerThatReadsTheQueueNeverHoldsItUp) {
    lanes.setFilesAtOnce(2);
    auto queue = makeQueue();
    std::atomic<int> reads{0};
    // The listener calls back into the queue. If listeners were called under a lock that snapshot
    // also takes, this would hang and the wait for idle below would fail.
    queue->listen([&] {
        (void)queue->snapshot();
        ++reads;
    });
    gate->open();
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(queue->enqueueRun(5, file(u"f%1.mkv"_s.arg(i)), u"Watch folder In"_s));
    ASSERT_TRUE(queue->waitUntilIdle(20s));
    EXPECT_TRUE(queue->snapshot().items.empty());
    // Twelve files must cause more than twelve calls, so listeners hear of more than one change
    // per file on average.
    EXPECT_GT(reads.load(), 12);
}

TEST_F(PipelineRunQueueTest, OneFileIsNeverTakenTwice) {
    auto queue = makeQueue();
    const QString path = file(u"a.mkv"_s);
    ASSERT_TRUE(queue->enqueueRun(5, path, u"Watch folder In"_s));
    ASSERT_TRUE(gate->waitForRunning(1));
    // The same file under another spelling is still refused. The folder "sub" does not exist, so
    // the path has to be compared in its tidied form, not as typed.
    EXPECT_FALSE(queue->enqueueRun(5, dir.filePath(u"./sub/../a.mkv"_s), u"Schedule"_s));
    // Adding by hand obeys the same rule as enqueueRun, and the returned count tells the caller
    // that nothing was taken.
    EXPECT_EQ(queue->addFiles({path}), 0);
    gate->open();
    ASSERT_TRUE(queue->waitUntilIdle(10s));
    EXPECT_EQ(gate->maxRunning(), 1);
}

TEST_F(PipelineRunQueueTest, OutcomesStayListedWithTheirMessages) {
    // The note is what keeps the successful file in the list, since a success with nothing to say
    // is removed.
    gate->note_ = u"moved, see notes"_s;
    auto queue = makeQueue();
    // Both paths are accepted, the missing one too: whether a file exists is checked when its run
    // starts, so the problem appears as a failed item.
    ASSERT_EQ(queue->addFiles({file(u"a.mkv"_s), dir.filePath(u"gone.mkv"_s)}), 2);
    gate->open();
    queue->run(5);
    ASSERT_TRUE(queue->waitUntilIdle(10s));
    const auto items = queue->snapshot().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].status, RunQueueStatus::Done);
    EXPECT_EQ(items[0].note, u"moved, see notes"_s);
    EXPECT_EQ(items[1].status, RunQueueStatus::Failed);
    EXPECT_EQ(items[1].message, u"File not found: "_s + dir.filePath(u"gone.mkv"_s));
    EXPECT_EQ(queue->snapshot().counters.failed, 1);
}

TEST_F(PipelineRunQueueTest, StopCancelsRunningFilesAndThoseNotStarted) {
    lanes.setFilesAtOnce(1);
    auto queue = makeQueue();
    queue->addFiles({file(u"a.mkv"_s), file(u"b.mkv"_s)});
    queue->run(5);
    ASSERT_TRUE(gate->waitForRunning(1));
    // The gate stays closed in this test, so only the cancellation can end the first file. The
    // second has no lane yet and is cancelled without its step being called.
    queue->stop();
    ASSERT_TRUE(queue->waitUntilIdle(10s));
    const auto items = queue->snapshot().items;
    EXPECT_EQ(items[0].status, RunQueueStatus::Cancelled);
    EXPECT_EQ(items[1].status, RunQueueStatus::Cancelled);
    EXPECT_EQ(items[1].message, u"Run stopped before this file started."_s);
}

TEST_F(PipelineRunQueueTest, StopEndsTheManualRunOnlyAndClearKeepsTheOthersQueued) {
    lanes.setFilesAtOnce(2);
    // Without this, m1 could end as soon as stop is called, and it would be chance whether clear
    // still found it running.
    gate->holdThroughCancel();
    auto queue = makeQueue();
    const QString watched = file(u"w1.mkv"_s);
    ASSERT_TRUE(queue->enqueueRun(5, watched, u"Watch folder In"_s));
    queue->addFiles({file(u"m1.mkv"_s)});
    queue->run(5);
    ASSERT_TRUE(gate->waitForRunning(2));
    // Both lanes are held by w1 and m1, so w2 and m2 are certain to be waiting when stop and clear
    // arrive.
    ASSERT_TRUE(queue->enqueueRun(5, file(u"w2.mkv"_s), u"Schedule"_s));
    queue->addFiles({file(u"m2.mkv"_s)});
    queue->stop();
    queue->clear();
    gate->open();
    ASSERT_TRUE(queue->waitUntilIdle(10s));
    // The watch folder's and the schedule's files ran to their end and left
    // the list; of the run's, the one still running at Clear stays, cancelled.
    const auto items = queue->snapshot().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, dir.filePath(u"m1.mkv"_s));
    EXPECT_EQ(items[0].status, RunQueueStatus::Cancelled);
    // The files may start in any order, so the paths are sorted before comparing. m2 is absent
    // because it was cleared before its step could run.
    QStringList seen = gate->seen();
    seen.sort();
    EXPECT_EQ(seen, (QStringList{dir.filePath(u"m1.mkv"_s), watched, dir.filePath(u"w2.mkv"_s)}));
    EXPECT_EQ(queue->snapshot().counters.done, 0);
}

TEST_F(PipelineRunQueueTest, TwoRunsEndingTogetherBothFinishAndTellTheListeners) {
    lanes.setFilesAtOnce(2);
    gate->open();
    auto queue = makeQueue();
    std::mutex mutex;
    std::condition_variable changed;
    int ending = 0;
    bool emptied = false;
    // Each ended run waits in its listener until the other has ended too.
    queue->listenRunEnded([&](const RunQueueItem&, const PipelineRun&) {
        // Waiting releases the mutex, which lets the second run's listener enter and raise the
        // count to 2. If the queue called these listeners one after another, the first would sit
        // out its ten seconds.
        std::unique_lock lock(mutex);
        ++ending;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return ending == 2; });
    });
    queue->listen([&] {
        // The queue is read before the test's mutex is taken, so that mutex is not held during a
        // call into the queue and the two locks cannot wait on each other.
        const bool empty = queue->snapshot().items.empty();
        std::lock_guard lock(mutex);
        // An empty list counts only once both runs have ended, and the flag then stays set, so a
        // later call cannot undo it.
        emptied = emptied || (ending == 2 && empty);
        changed.notify_all();
    });
    ASSERT_TRUE(queue->enqueueRun(5, file(u"a.mkv"_s), u"Watch folder In"_s));
    ASSERT_TRUE(queue->enqueueRun(5, file(u"b.mkv"_s), u"Watch folder In"_s));
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping and under the same mutex, so a notice that came
    // before this line is not lost.
    EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return emptied; }));
}

TEST_F(PipelineRunQueueTest, ARestartRepairsTheCrashedRunAndRunsTheFileAgain) {
    const QString path = file(u"a.mkv"_s);
    {
        auto queue = makeQueue();
        ASSERT_TRUE(queue->enqueueRun(5, path, u"Watch folder In"_s));
        ASSERT_TRUE(gate->waitForRunning(1));
        // The queue closes with its run under way, as a shutdown would.
    }
    // The second store reads the file from disk, so the first one's pending writes must be there
    // before it opens.
    ASSERT_TRUE(settings.flush(5s));
    // A crash leaves the run's row "running"; so does a kill between the
    // start and the end of a run.
    PipelineRunStart start{std::nullopt, u"Tidy"_s, path, u"[]"_s, QDateTime::currentDateTime(), u"Watch folder In"_s};
    // This row stands in for the crash: it says a run started, and no run exists that would ever
    // end it.
    ASSERT_TRUE(database->run([&](DbSession& session) { return startPipelineRun(session, start); }));

    // The gate opens only after the first queue is gone, so the first attempt cannot succeed and
    // the single success counted at the end belongs to the restart.
    gate->open();
    SettingsStore reread(settings.filePath());
    auto again = makeQueue(&reread);
    again->restore();
    ASSERT_TRUE(again->waitUntilIdle(10s));
    EXPECT_TRUE(again->snapshot().items.empty());
    auto running = database->run([](DbSession& session) {
        return session.select<PipelineRuns>("SELECT * FROM pipeline_runs WHERE status = 'running'");
    });
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->empty());
    auto repaired = database->run([](DbSession& session) {
        return session.select<PipelineRuns>("SELECT * FROM pipeline_runs WHERE error_message = ?",
                                            {QString::fromLatin1(kInterruptedRunMessage)});
    });
    ASSERT_TRUE(repaired);
    // Exactly one row carries the message, the one planted above. The run that was under way when
    // the first queue closed must not be repaired as a second one.
    EXPECT_EQ(repaired->size(), 1u);
    auto succeeded = database->run([](DbSession& session) {
        return session.select<PipelineRuns>("SELECT * FROM pipeline_runs WHERE status = 'succeeded'");
    });
    ASSERT_TRUE(succeeded);
    EXPECT_EQ(succeeded->size(), 1u);
}

// The triggers' and watch folders' way in: the call waits for the file's run
// and says how it ended; the caller's stop ends the wait and the run, except
// while the queue closes, which keeps the file for the next start.
TEST_F(PipelineRunQueueTest, TheTriggersSinkWaitsForTheRunAndTellsHowItEnded) {
    auto queue = makeQueue();
    PipelineTemplateStore templates(*database, settings);
    RunQueueSink sink(*queue, templates);
    gate->open();
    EXPECT_EQ(sink.runTemplateOnFile(5, file(u"a.mkv"_s), u"Watch folder In"_s, {}), PipelineRunStatus::succeeded);
    EXPECT_EQ(sink.runTemplateOnFile(5, dir.filePath(u"gone.mkv"_s), u"Watch folder In"_s, {}),
              PipelineRunStatus::failed);

    // A second gate is needed because the fixture's is already open. This one stays closed, so its
    // runs end only by being cancelled.
    auto held = std::make_shared<GateAdapter>();
    PipelineExecutor holding{*database, {{u"rename"_s, held}}, lanes};
    PipelineRunQueue::Dependencies deps;
    deps.database = database.get();
    deps.executor = &holding;
    deps.lanes = &lanes;
    deps.settings = &settings;
    deps.findTemplate = [this](qint64 id) { return id == 5 ? std::optional(pipeline()) : std::nullopt; };
    PipelineRunQueue waiting(std::move(deps));
    RunQueueSink stopping(waiting, templates);
    const auto runStopped = [&](const QString& name, const std::function<void()>& beforeStop) {
        std::stop_source stop;
        std::optional<PipelineRunStatus> ended;
        // The call blocks until the run ends, so it gets its own thread. The result is written
        // there and read after join, which makes a lock unnecessary.
        std::thread caller([&] { ended = stopping.runTemplateOnFile(5, file(name), u"Schedule"_s, stop.get_token()); });
        // The answer is kept and checked after the join. Leaving early would destroy a thread that
        // is still joinable, and that ends the whole program.
        const bool running = held->waitForRunning(1);
        if (running) {
            EXPECT_THROW((void)stopping.runTemplateOnFile(5, file(name), u"Schedule"_s, {}), std::runtime_error)
                << "the file's run is under way";
            beforeStop();
        }
        stop.request_stop();
        caller.join();
        EXPECT_TRUE(running);
        return ended;
    };
    EXPECT_EQ(runStopped(u"b.mkv"_s, [] {}), PipelineRunStatus::cancelled);
    // The caller may hear of the end before the queue has settled, so the list is read only once
    // the queue is idle.
    ASSERT_TRUE(waiting.waitUntilIdle(10s));
    EXPECT_EQ(statuses(waiting), std::vector{RunQueueStatus::Cancelled});

    // The queue closes before the caller's stop. The caller hears "cancelled" as before, but the
    // file goes back to pending, ready for the next start, while b.mkv keeps its cancelled entry.
    EXPECT_EQ(runStopped(u"c.mkv"_s, [&] { waiting.close(); }), PipelineRunStatus::cancelled);
    EXPECT_EQ(statuses(waiting), (std::vector{RunQueueStatus::Cancelled, RunQueueStatus::Pending}));
}

}  // namespace
}  // namespace vlx
