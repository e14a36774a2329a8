#include "app/shell/processing_live_sources.h"
#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/processing/processing_jobs_state.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <algorithm>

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
    const auto pipelineRun = [&jobs]() -> std::optional<vlx::ProcessingJob> {
        const std::vector<vlx::ProcessingJob> listed = jobs.jobs();
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [](const vlx::ProcessingJob& job) { return job.id == u"pipeline_run"; });
        if (found == listed.end()) return std::nullopt;
        return *found;
    };
    QCoreApplication::processEvents();
    EXPECT_FALSE(pipelineRun());

    vlx::PipelineRunQueue& queue = providers.pipelines().runQueue();
    ASSERT_EQ(queue.addFiles({dir.filePath(QStringLiteral("a.mkv")), dir.filePath(QStringLiteral("b.mkv"))}), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pipelineRun().has_value(); }, 5000));
    EXPECT_EQ(pipelineRun()->title, QStringLiteral("Pipeline run"));
    EXPECT_EQ(pipelineRun()->step, QStringLiteral("2 waiting"));
    EXPECT_EQ(pipelineRun()->state, vlx::ProcessingState::Queued);

    queue.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pipelineRun().has_value(); }, 5000));
}

}  // namespace
