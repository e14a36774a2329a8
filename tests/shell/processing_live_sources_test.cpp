/*
 * Checks that work going on elsewhere in the program appears in the job list while it lasts and
 * leaves it afterwards. The cases build the providers, bind the database, attach the live sources
 * to a job list, and then start work through the provider that owns it. Changes reach the list
 * through the event loop, so the cases poll with events running. Two of them block the database's
 * thread to keep short work going long enough to be seen.
 */
#include "app/shell/processing_live_sources.h"
#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/processing/processing_jobs_state.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_checker_parts.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_provider.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <algorithm>
#include <future>

namespace {

class ProcessingLiveSourcesTest : public vlx::test::ShellFixture {
protected:
    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

// Files the pipeline run queue holds show in the job list the Processing
// Center shows, and leave it with the queue.
TEST_F(ProcessingLiveSourcesTest, FilesWaitingInThePipelineRunQueueShowAsAPipelineRun) {
    vlx::AppProviders providers(vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    vlx::ProcessingJobsState jobs(providers.core().processingCenter());
    vlx::addLiveProcessingSources(jobs, providers);
    // Takes a fresh list at each call and returns a copy of the job, so the result stays valid
    // after the list is gone.
    const auto pipelineRun = [&jobs]() -> std::optional<vlx::ProcessingJob> {
        const std::vector<vlx::ProcessingJob> listed = jobs.jobs();
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [](const vlx::ProcessingJob& job) { return job.id == u"pipeline_run"; });
        if (found == listed.end()) return std::nullopt;
        return *found;
    };
    // Lets events already posted by the set-up run first, so the job is missing from a settled
    // list and not merely from one that has yet to be filled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pipelineRun());

    vlx::PipelineRunQueue& queue = providers.pipelines().runQueue();
    // The result is the number of files added; the same 2 comes back as "2 waiting" in the job's
    // step.
    ASSERT_EQ(queue.addFiles({dir.filePath(QStringLiteral("a.mkv")), dir.filePath(QStringLiteral("b.mkv"))}), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pipelineRun().has_value(); }, 5000));
    EXPECT_EQ(pipelineRun()->title, QStringLiteral("Pipeline run"));
    EXPECT_EQ(pipelineRun()->step, QStringLiteral("2 waiting"));
    EXPECT_EQ(pipelineRun()->state, vlx::ProcessingState::Queued);

    queue.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pipelineRun().has_value(); }, 5000));
}

// The Match Checker is made on whichever thread first needs it, often a
// worker after a scan; its checks still show in the job list the Processing
// Center shows.
TEST_F(ProcessingLiveSourcesTest, AMatchCheckerMadeOnAWorkerShowsItsCheckAsAJob) {
    vlx::AppProviders providers(vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    vlx::ProcessingJobsState jobs(providers.core().processingCenter());
    vlx::addLiveProcessingSources(jobs, providers);
    const auto matchCheck = [&jobs] {
        const std::vector<vlx::ProcessingJob> listed = jobs.jobs();
        return std::any_of(listed.begin(), listed.end(),
                           [](const vlx::ProcessingJob& job) { return job.id == u"match_check"; });
    };
    // The worker makes the checker and hands back a reference. Waiting on the future means it
    // exists before the test goes on, and it outlives that worker because the providers own it.
    vlx::match_audit::MatchChecker& checker =
        std::async(std::launch::async, [&providers]() -> vlx::match_audit::MatchChecker& {
            return providers.library().matchChecker().checker();
        }).get();

    // The database's thread waits, so that the check, once begun, runs until released.
    std::promise<void> holding;
    std::promise<void> release;
    auto held = std::async(std::launch::async, [&] {
        return database->run([&](vlx::DbSession&) -> vlx::DbResult<void> {
            holding.set_value();
            release.get_future().wait();
            return {};
        });
    });
    // Without this wait the audit could reach the database before the blocking call and be over
    // before anyone looks.
    holding.get_future().wait();
    auto audit = std::async(std::launch::async, [&checker] { return checker.runAudit(); });
    // The outcome is kept and judged further down. An assertion failing here would leave the test
    // before the release, and the future from std::async would then wait in its destructor for a
    // thread that never ends.
    const bool shown = QTest::qWaitFor(matchCheck, 10000);
    release.set_value();
    // The wait has a limit, so an audit that hangs after the release is reported as a failed check
    // at this line.
    ASSERT_EQ(audit.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(held.get());
    EXPECT_TRUE(shown);
    // The job leaves the list through the event loop as well, so it may still be there for a
    // moment after the audit has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !matchCheck(); }, 10000));
}

// A sync pass started from the Subtitle Manager, not only the one after a
// scan, shows as the "Subtitle audio sync" job while it runs.
TEST_F(ProcessingLiveSourcesTest, ASyncPassStartedFromItsScreenShowsAsSubtitleAudioSync) {
    vlx::AppProviders providers(vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    vlx::ProcessingJobsState jobs(providers.core().processingCenter());
    vlx::addLiveProcessingSources(jobs, providers);
    // Looks the pass up by id and copies it out, as the list it comes from is temporary.
    const auto syncPass = [&jobs]() -> std::optional<vlx::ProcessingJob> {
        const std::vector<vlx::ProcessingJob> listed = jobs.jobs();
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [](const vlx::ProcessingJob& job) { return job.id == u"subtitle_sync"; });
        if (found == listed.end()) return std::nullopt;
        return *found;
    };
    // The database's thread waits, so that the pass stays on its first item.
    std::promise<void> holding;
    std::promise<void> release;
    auto held = std::async(std::launch::async, [&] {
        return database->run([&](vlx::DbSession&) -> vlx::DbResult<void> {
            holding.set_value();
            release.get_future().wait();
            return {};
        });
    });
    // The pass must not start until the database is blocked, or its single item could be finished
    // before the list is read.
    holding.get_future().wait();
    vlx::SubtitleSyncBatch& batch = providers.shell().subtitleSyncBatch();
    // The name given here is what the job shows as its step, and the one item makes its total 1.
    const auto run = batch.start({{vlx::SyncBatchKind::episode, 41, QStringLiteral("Harbour Lights S01E02")}}, true);
    ASSERT_TRUE(run.started);
    // Waits for the step as well as the job, since the checks below need the pass to be on its
    // item and not just listed.
    const bool shown = QTest::qWaitFor(
        [&] { return syncPass() && syncPass()->step == QStringLiteral("Harbour Lights S01E02"); }, 10000);
    // Copied while the database is still blocked: once released, the pass may end and drop out of
    // the list before its fields are checked.
    const std::optional<vlx::ProcessingJob> shownJob = syncPass();
    release.set_value();
    ASSERT_TRUE(held.get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownJob->title, QStringLiteral("Subtitle audio sync"));
    EXPECT_EQ(shownJob->state, vlx::ProcessingState::Running);
    EXPECT_EQ(shownJob->total, 1);
    // The start time has to be the batch's own, not the moment at which the list first noticed the
    // pass.
    EXPECT_EQ(shownJob->startedAt, batch.state()->startedAt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !syncPass().has_value(); }, 10000));
}

}  // namespace
