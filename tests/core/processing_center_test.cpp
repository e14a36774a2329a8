/*
 * Drives the job registry through queue, start, update and finish calls and reads the results back
 * by id or as a list. A hand-moved clock supplies the time, so timestamps can be compared exactly.
 * Tests that pass historyPath() also cover the JSON file of finished jobs: nothing reaches it
 * until loadProcessingHistory() has run, and waitForHistoryWrites() has to return before the file
 * is inspected. The last test covers the free function that merges a live job list with the
 * registry's list.
 */
#include "app/core/processing_center.h"
#include "app/core/processing_history.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::ProcessingCenter;
using vlx::ProcessingJob;
using vlx::ProcessingState;
using namespace std::chrono_literals;

class ProcessingCenterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each center holds a pointer to this clock, so time moves only when a test advances it. As a
    // fixture member it outlives the centers that are local to the test bodies.
    vlx::test::ManualClock clock;
    QString historyPath() const { return dir.filePath(QStringLiteral("processing_history.json")); }
};

TEST_F(ProcessingCenterTest, JobLifecycle) {
    ProcessingCenter center({}, &clock);
    // Connected before the first call, because a spy counts only signals emitted after its
    // construction.
    QSignalSpy changes(&center, &ProcessingCenter::changed);

    center.queueProcessingJob(QStringLiteral("organize-1"), QStringLiteral("Organize 3 files"));
    // Progress applies to a running job only. This update arrives while the job is queued and is
    // dropped, so the step stays empty.
    center.updateProcessingJob(QStringLiteral("organize-1"), QStringLiteral("ignored while queued"), 2);
    EXPECT_EQ(center.findProcessingJob(QStringLiteral("organize-1"))->step, QString());

    // The job goes from queued to finished without a start. Both timestamps then take the finish
    // time, so the 5 seconds in the queue do not count as running time.
    clock.advance(5s);
    center.finishProcessingJob(QStringLiteral("organize-1"));
    auto job = center.findProcessingJob(QStringLiteral("organize-1"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->state, ProcessingState::Done);
    EXPECT_EQ(job->startedAt, clock.now());
    EXPECT_EQ(job->finishedAt, clock.now());

    // Another job is started first so that the restart of organize-1 has to move it behind
    // integrity; keeping its old place would leave integrity last. The restart also clears the
    // finish time of the earlier run.
    center.startProcessingJob(QStringLiteral("integrity"), QStringLiteral("Integrity scan"));
    center.startProcessingJob(QStringLiteral("organize-1"), QStringLiteral("Organize 3 files"), QStringLiteral("a"));
    auto restarted = center.findProcessingJob(QStringLiteral("organize-1"));
    EXPECT_EQ(restarted->state, ProcessingState::Running);
    EXPECT_FALSE(restarted->finishedAt.has_value());
    EXPECT_EQ(center.jobs().back().id, QStringLiteral("organize-1"));

    // Queueing an id that is already running changes nothing, so the title "other" is not taken
    // over.
    center.queueProcessingJob(QStringLiteral("organize-1"), QStringLiteral("other"));
    EXPECT_EQ(center.findProcessingJob(QStringLiteral("organize-1"))->title, QStringLiteral("Organize 3 files"));

    center.updateProcessingJob(QStringLiteral("organize-1"), QStringLiteral("file 2"), 2, 3);
    // An error text turns the finish into Failed, and the progress of 2 out of 3 stays visible.
    center.finishProcessingJob(QStringLiteral("organize-1"), QStringLiteral("disk full"));
    job = center.findProcessingJob(QStringLiteral("organize-1"));
    EXPECT_EQ(job->state, ProcessingState::Failed);
    EXPECT_EQ(job->done, 2);
    EXPECT_EQ(job->total, 3);
    EXPECT_EQ(job->error, QStringLiteral("disk full"));

    // The third argument marks a cancellation, which gives Cancelled instead of Done although no
    // error is passed.
    center.finishProcessingJob(QStringLiteral("integrity"), std::nullopt, true, QStringLiteral("stopped"));
    EXPECT_EQ(center.findProcessingJob(QStringLiteral("integrity"))->state, ProcessingState::Cancelled);
    // Finishing an id that was never registered must not create a job for it.
    center.finishProcessingJob(QStringLiteral("unknown"));
    EXPECT_FALSE(center.findProcessingJob(QStringLiteral("unknown")));
    // A lower bound: one queue, two starts, one update and three finishes above alter a job, which
    // makes seven, so the test does not demand exactly one signal per call.
    EXPECT_GE(changes.size(), 6);
}

TEST_F(ProcessingCenterTest, KeepsTheFortyLatestFinishedAndEveryActiveJob) {
    ProcessingCenter center({}, &clock);
    // With 45 active jobs the list is already longer than the limit of 40, so a limit that counted
    // active jobs would show up here.
    for (int i = 0; i < 45; ++i) center.startProcessingJob(QStringLiteral("active-%1").arg(i), QStringLiteral("A"));
    for (int i = 0; i < 41; ++i) {
        // Every finish gets its own second, which makes the age order clear: f-0 is the oldest of
        // 41, and it is the one that has to go.
        clock.advance(1s);
        center.startProcessingJob(QStringLiteral("f-%1").arg(i), QStringLiteral("F"));
        center.finishProcessingJob(QStringLiteral("f-%1").arg(i));
    }
    const auto jobs = center.jobs();
    EXPECT_EQ(jobs.size(), 45u + 40u);
    EXPECT_FALSE(center.findProcessingJob(QStringLiteral("f-0")));
    EXPECT_TRUE(center.findProcessingJob(QStringLiteral("f-1")));
    EXPECT_TRUE(center.findProcessingJob(QStringLiteral("active-0")));
}

TEST_F(ProcessingCenterTest, HistoryRoundTripsFinishedJobsWithoutThePercentFlag) {
    {
        // The inner scope destroys this center before the next one is built, so the second can
        // know the job only from the file.
        ProcessingCenter center(historyPath(), &clock);
        center.loadProcessingHistory();
        ProcessingJob job;
        job.id = QStringLiteral("transcode:7");
        job.title = QStringLiteral("Transcode · HEVC");
        job.state = ProcessingState::Running;
        job.done = 57;
        job.total = 100;
        job.percent = true;
        center.putProcessingJob(job);
        // Never finished, so it must not come back after the reload; the expected size of 2
        // depends on that.
        center.startProcessingJob(QStringLiteral("still-running"), QStringLiteral("R"));
        center.finishProcessingJob(QStringLiteral("transcode:7"));
        ASSERT_TRUE(center.waitForHistoryWrites(5000));
    }
    ProcessingCenter reloaded(historyPath(), &clock);
    // Started before loading, to show that loading keeps jobs already present and places the
    // stored ones ahead of them.
    reloaded.startProcessingJob(QStringLiteral("live"), QStringLiteral("L"));
    reloaded.loadProcessingHistory();
    const auto jobs = reloaded.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].id, QStringLiteral("transcode:7"));
    EXPECT_EQ(jobs[0].done, 57);
    EXPECT_EQ(jobs[0].total, 100);
    // The counts 57 and 100 survive the file, but the percent flag comes back as false.
    EXPECT_FALSE(jobs[0].percent);
    EXPECT_EQ(jobs[0].finishedAt->toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(jobs[1].id, QStringLiteral("live"));
}

TEST_F(ProcessingCenterTest, NothingIsWrittenBeforeTheHistoryIsLoaded) {
    ProcessingCenter center(historyPath(), &clock);
    center.startProcessingJob(QStringLiteral("a"), QStringLiteral("A"));
    center.finishProcessingJob(QStringLiteral("a"));
    // Waiting succeeds when there is nothing to write, so the missing file below is not just a
    // write still under way.
    ASSERT_TRUE(center.waitForHistoryWrites(5000));
    EXPECT_FALSE(QFileInfo::exists(historyPath()));
    center.loadProcessingHistory();
    center.startProcessingJob(QStringLiteral("b"), QStringLiteral("B"));
    center.finishProcessingJob(QStringLiteral("b"));
    ASSERT_TRUE(center.waitForHistoryWrites(5000));
    // Job a finished before the load and b after it. Both are in the file, so the early job was
    // held in memory and went out with a later write.
    auto written = vlx::decodeProcessingHistory(vlx::test::readFile(historyPath()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 2u);
}

// One history file and what loading it should give: the number of jobs kept, and whether the
// unreadable message is logged.
struct HistoryFileCase {
    const char* name;
    const char* text;
    int loaded;
    bool logged;
};

class HistoryFile : public ProcessingCenterTest, public ::testing::WithParamInterface<HistoryFileCase> {};

TEST_P(HistoryFile, LoadsWhatItCanAndLogsDamage) {
    vlx::test::writeFile(dir.path(), QStringLiteral("processing_history.json"), GetParam().text);
    vlx::test::LogCapture log;
    ProcessingCenter center(historyPath(), &clock);
    center.loadProcessingHistory();
    // Loading counts as done even for a damaged file.
    EXPECT_TRUE(center.historyLoaded());
    EXPECT_EQ(static_cast<int>(center.jobs().size()), GetParam().loaded);
    EXPECT_EQ(log.contains(QStringLiteral("ProcessingCenter: history unreadable — ")), GetParam().logged);
}

// Two of the four entries in running_entry_dropped load without a log line, so single entries can
// be skipped. A count given as text or as 1e300 instead rejects the whole file and is logged, even
// when a good entry precedes it. An unknown version or schema loads nothing and is not logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFile,
    ::testing::Values(
        HistoryFileCase{"newer_version", R"({"schema":"vlx-processing-history","version":2,"entries":[]})", 0, false},
        HistoryFileCase{"running_entry_dropped",
                        R"({"schema":"vlx-processing-history","version":1,"entries":[)"
                        R"({"id":"a","title":"A","state":"done","done":1.9},)"
                        R"({"id":"b","title":"B","state":"running"},)"
                        R"({"id":7,"title":"C","state":"done"},)"
                        R"({"id":"d","title":"D","state":"failed","startedAt":"nonsense"}]})",
                        2, false},
        HistoryFileCase{"done_as_text", R"({"schema":"vlx-processing-history","version":1,"entries":[)"
                                        R"({"id":"a","title":"A","state":"done"},)"
                                        R"({"id":"b","title":"B","state":"done","done":"3"}]})",
                        0, true},
        HistoryFileCase{"done_beyond_any_count",
                        R"({"schema":"vlx-processing-history","version":1,"entries":[)"
                        R"({"id":"a","title":"A","state":"done","done":1e300}]})",
                        0, true},
        HistoryFileCase{"not_json", "{{{", 0, true},
        HistoryFileCase{"other_schema", R"({"schema":"x","version":1,"entries":[{"id":"a","title":"A","state":"done"}]})",
                        0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergeProcessingJobs, LiveEntriesHideRegistryJobsAndTheListIsOrdered) {
    // A finish time of 0 leaves finishedAt unset, as for "never" below.
    auto make = [](const char* id, ProcessingState state, qint64 finishedMs = 0) {
        ProcessingJob job;
        job.id = QString::fromLatin1(id);
        job.state = state;
        if (finishedMs) job.finishedAt = QDateTime::fromMSecsSinceEpoch(finishedMs);
        return job;
    };
    const std::vector<ProcessingJob> live{make("audio_balance", ProcessingState::Running),
                                          make("transcode:1", ProcessingState::Queued)};
    const std::vector<ProcessingJob> registry{make("old", ProcessingState::Done, 1000),
                                              make("audio_balance", ProcessingState::Done, 5000),
                                              make("new", ProcessingState::Failed, 9000),
                                              make("never", ProcessingState::Cancelled),
                                              make("scan", ProcessingState::Running)};
    const auto merged = vlx::mergeProcessingJobs(live, registry);
    QStringList ids;
    for (const auto& job : merged) ids << job.id;
    // The live audio_balance replaces the registry's finished one. Running jobs come first, then
    // queued, then finished ones from newest to oldest (9000 before 1000), and a job without a
    // finish time is last.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("audio_balance"), QStringLiteral("scan"), QStringLiteral("transcode:1"),
                                QStringLiteral("new"), QStringLiteral("old"), QStringLiteral("never")}));
    EXPECT_EQ(merged[0].state, ProcessingState::Running);
}

}  // namespace
