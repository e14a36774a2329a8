// The executor over a real encrypted database with scripted step adapters:
// which steps run, what the run's row and its failure entries say.
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/test_database.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Answers each call with the next scripted result of its kind (succeeded
// once the script runs out) and remembers the order of the calls.
class ScriptedAdapter final : public PipelineStepAdapter {
public:
    ScriptedAdapter(std::vector<PipelineStepResult> script, std::vector<QString>& calls,
                    std::vector<std::optional<qint64>>& runIds, bool lane = true)
        : script_(std::move(script)), calls_(calls), runIds_(runIds), lane_(lane) {}
    PipelineStepResult run(const PipelineStepInput& input) override {
        calls_.push_back(input.step.kind + u'@' + input.currentPath);
        runIds_.push_back(input.runId);
        if (next_ < script_.size()) return script_[next_++];
        return PipelineStepResult::succeeded();
    }
    bool needsLane(const PipelineStepInput&) const override { return lane_; }

private:
    std::vector<PipelineStepResult> script_;
    std::size_t next_ = 0;
    std::vector<QString>& calls_;
    std::vector<std::optional<qint64>>& runIds_;
    bool lane_;
};

class PipelineExecutorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    PipelineLanes lanes;
    std::vector<QString> calls;
    std::vector<std::optional<qint64>> runIds;  // the run each step was told it belongs to
    PipelineStepAdapters adapters;

    void script(const char* kind, std::vector<PipelineStepResult> results, bool lane = true) {
        adapters[QString::fromLatin1(kind)] =
            std::make_shared<ScriptedAdapter>(std::move(results), calls, runIds, lane);
    }
    PipelineTemplate pipeline(const char* steps) const {
        PipelineTemplate made;
        made.id = 7;
        made.name = u"Mine"_s;
        made.stepsJson = QString::fromUtf8(steps);
        return made;
    }
    PipelineRun run(const char* steps, PipelineCancelTokenPtr cancel = {}) {
        PipelineExecutor executor(*database, adapters, lanes);
        auto ran = executor.run(pipeline(steps), u"/in/a.mkv"_s, u"Manual run"_s, std::move(cancel));
        EXPECT_TRUE(ran) << (ran ? "" : ran.error().toStdString());
        return ran ? *ran : PipelineRun{};
    }
    static QStringList statuses(const PipelineRun& run) {
        QStringList words;
        for (const auto& step : readStepStatuses(run.stepStatusesJson)) words << step.status;
        return words;
    }
    std::vector<TrackRecordEntry> failureEntries() {
        auto rows = database->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }
};

TEST_F(PipelineExecutorTest, AnEmptyOrUnreadableTemplateSucceedsWithNoSteps) {
    for (const char* steps : {"[]", "not json"}) {
        const PipelineRun ended = run(steps);
        EXPECT_EQ(ended.status, u"succeeded"_s);
        EXPECT_EQ(ended.stepStatusesJson, u"[]"_s);
    }
}

TEST_F(PipelineExecutorTest, RenamedPathsFlowIntoTheNextStepAndTheRow) {
    script("lookup", {});
    script("rename", {PipelineStepResult::succeeded(u"/in/Show S01E01.mkv"_s)});
    script("move_to_library", {PipelineStepResult::succeeded(u"/lib/Show/Show S01E01.mkv"_s)});
    const PipelineRun ended = run(R"([{"kind":"lookup"},{"kind":"rename"},{"kind":"move_to_library"}])");
    EXPECT_EQ(ended.status, u"succeeded"_s);
    EXPECT_EQ(ended.currentPath, u"/lib/Show/Show S01E01.mkv"_s);
    EXPECT_EQ(ended.sourcePath, u"/in/a.mkv"_s);
    EXPECT_EQ(ended.templateId, 7);
    EXPECT_EQ(ended.startedBy, u"Manual run"_s);
    EXPECT_EQ(calls, (std::vector<QString>{u"lookup@/in/a.mkv"_s, u"rename@/in/a.mkv"_s,
                                           u"move_to_library@/in/Show S01E01.mkv"_s}));
    // Every step knows its run's row, so what a step makes is linked to the run.
    ASSERT_GT(ended.id, 0);
    EXPECT_EQ(runIds, (std::vector<std::optional<qint64>>(3, ended.id)));
}

TEST_F(PipelineExecutorTest, AKindWithoutAnAdapterFailsItsStep) {
    const PipelineRun ended = run(R"([{"kind":"lookup"},{"kind":"rename"}])");
    EXPECT_EQ(ended.status, u"failed"_s);
    EXPECT_EQ(statuses(ended), (QStringList{u"failed"_s, u"pending"_s}));
    EXPECT_EQ(ended.errorMessage, u"No adapter registered for step kind \"lookup\""_s);
}

TEST_F(PipelineExecutorTest, RunWhenFallbacksAndContinueOnFailureDecideWhatRuns) {
    struct Case {
        const char* steps;
        std::vector<PipelineStepResult> lookup;
        QString runStatus;
        QStringList stepStatuses;
        std::optional<qint64> failedStep;
    };
    const auto failed = PipelineStepResult::failed(u"no match"_s);
    script("rename", {});
    script("move_to_library", {});
    const Case cases[] = {
        {R"([{"kind":"lookup","continueOnFailure":true},{"kind":"rename"}])", {failed}, u"succeeded"_s,
         {u"failed"_s, u"succeeded"_s}, std::nullopt},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"},{"kind":"move_to_library"}])", {failed},
         u"handled"_s, {u"failed"_s, u"succeeded"_s, u"succeeded"_s}, 0},
        {R"([{"kind":"lookup"},{"kind":"rename"},{"kind":"move_to_library"}])", {failed}, u"failed"_s,
         {u"failed"_s, u"pending"_s, u"pending"_s}, 0},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"}])", {}, u"succeeded"_s,
         {u"succeeded"_s, u"notTaken"_s}, std::nullopt},
        {R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed","enabled":false},{"kind":"move_to_library","runWhen":"always"}])",
         {failed}, u"failed"_s, {u"failed"_s, u"notTaken"_s, u"succeeded"_s}, 0},
        {R"([{"kind":"lookup"},{"kind":"rename"},{"kind":"move_to_library","inputs":[3]},{"kind":"rename"}])", {},
         u"failed"_s, {u"succeeded"_s, u"succeeded"_s, u"failed"_s, u"pending"_s}, 2},
        {R"([{"kind":"lookup"},{"kind":"rename"}])", {PipelineStepResult::review(u"look at it"_s)}, u"review"_s,
         {u"review"_s, u"pending"_s}, std::nullopt},
    };
    for (const Case& c : cases) {
        script("lookup", c.lookup);
        const PipelineRun ended = run(c.steps);
        EXPECT_EQ(ended.status, c.runStatus) << c.steps;
        EXPECT_EQ(statuses(ended), c.stepStatuses) << c.steps;
        EXPECT_EQ(ended.failedStepIndex, c.failedStep) << c.steps;
    }
    const auto records = readStepStatuses(run(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"}])").stepStatusesJson);
    EXPECT_EQ(records[1].error, u"Step 1 did not fail, so this fallback did not run."_s);
}

TEST_F(PipelineExecutorTest, AHandledFailureIsRecordedWithWhatItsFallbackDid) {
    script("lookup", {PipelineStepResult::failed(u"no match"_s)});
    script("rename", {});
    const PipelineRun ended = run(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"}])");
    EXPECT_EQ(ended.errorMessage, u"no match"_s);
    const auto entries = failureEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].changeType, u"pipeline_failure"_s);
    EXPECT_EQ(entries[0].source, u"pipeline"_s);
    const Json details = Json::parse(entries[0].details->toStdString());
    EXPECT_EQ(details["runId"], ended.id);
    EXPECT_EQ(details["failedStepKind"], "lookup");
    EXPECT_EQ(details["fallbackRan"], true);
    EXPECT_EQ(details["note"], "The pipeline ran its fallback (step 2) in place of this step.");
}

TEST_F(PipelineExecutorTest, AFailedFallbackJoinsTheRunsError) {
    script("lookup", {PipelineStepResult{StepOutcome::Failed, {}, {}, {}}});
    script("rename", {PipelineStepResult{StepOutcome::Failed, {}, {}, {}}});
    const PipelineRun ended = run(R"([{"kind":"lookup"},{"kind":"rename","runWhen":"failed"}])");
    EXPECT_EQ(ended.status, u"failed"_s);
    EXPECT_EQ(ended.errorMessage, u"(no error message) Its fallback, step 2, failed too: no reason was given"_s);
}

TEST_F(PipelineExecutorTest, AnAlreadyCancelledTokenCancelsEveryStep) {
    auto cancel = std::make_shared<PipelineCancelToken>();
    cancel->cancel();
    const PipelineRun ended = run(R"([{"kind":"lookup"},{"kind":"rename"}])", cancel);
    EXPECT_EQ(ended.status, u"cancelled"_s);
    EXPECT_EQ(statuses(ended), (QStringList{u"cancelled"_s, u"cancelled"_s}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PipelineExecutorTest, CancellingWhileWaitingForALaneSlotCancelsWithoutRunning) {
    script("transcode", {});
    auto busy = std::make_shared<PipelineCancelToken>();
    const auto held = lanes.acquireLaneSlot(u"transcode"_s, *busy, u"other.mkv"_s, {});
    ASSERT_TRUE(held);
    auto cancel = std::make_shared<PipelineCancelToken>();
    std::promise<void> queued;
    PipelineExecutor executor(*database, adapters, lanes);
    auto ended = std::async(std::launch::async, [&] {
        bool told = false;
        return executor.run(pipeline(R"([{"kind":"transcode"},{"kind":"rename"}])"), u"/in/a.mkv"_s, {}, cancel,
                            [&](const PipelineRunProgress& progress) {
                                if (progress.waitingFor && !told) {
                                    told = true;
                                    queued.set_value();
                                }
                            });
    });
    // A failed expectation below still ends the run before the test ends.
    const auto stopOnExit = qScopeGuard([&] { cancel->cancel(); });
    ASSERT_EQ(queued.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(lanes.waitingLabels(u"transcode"_s), QStringList{u"a.mkv"_s});
    cancel->cancel();
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto run = ended.get();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->status, u"cancelled"_s);
    EXPECT_EQ(statuses(*run), (QStringList{u"cancelled"_s, u"cancelled"_s}));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(lanes.waitingLabels(u"transcode"_s).isEmpty());
    lanes.releaseLaneSlot(*held);
}

TEST_F(PipelineExecutorTest, AStepThatNeedsNoLaneRunsWhileEverySlotIsBusy) {
    script("transcode", {}, false);
    auto busy = std::make_shared<PipelineCancelToken>();
    const auto held = lanes.acquireLaneSlot(u"transcode"_s, *busy, u"other.mkv"_s, {});
    ASSERT_TRUE(held);
    EXPECT_EQ(run(R"([{"kind":"transcode"}])").status, u"succeeded"_s);
    lanes.releaseLaneSlot(*held);
}

}  // namespace
}  // namespace vlx
