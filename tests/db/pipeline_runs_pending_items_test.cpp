// Pipeline runs and pending items: the executor's writes, history of built-in
// templates, the cascade to pending items, step statuses and the sweep's resolution.
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

// The tests start runs and attach pending items through two helpers, move them on with the
// functions under test, and read the rows back by id. Write functions report whether a row was
// updated or missing, so a wrong id shows up as an outcome and not as an error. A pending item
// needs an existing run and is deleted with it, so a run must be started first. Two groups of
// tests need no database: the text form of step statuses and the key order of the records' JSON.
class PipelineRunTables : public vlx::test::FeatureDb {
protected:
    // Starts a run with a single lookup step and returns its new id. The template id is passed on
    // as given, including zero and negative ones, because how those are stored is part of what the
    // tests check.
    qint64 started(std::optional<qint64> templateId, const QString& name, const QString& path) {
        PipelineRunStart start;
        start.templateId = templateId;
        start.templateName = name;
        start.path = path;
        PipelineStepStatus lookup;
        lookup.kind = QStringLiteral("lookup");
        start.stepStatusesJson = stepStatusesJson({lookup});
        start.startedAt = now;
        start.startedBy = QStringLiteral("Manual run");
        return valueOf(startPipelineRun(*session, start));
    }
    // Sets only the run, path, step and reason. Status and both times are left out on purpose, so
    // the row shows what the database fills in by itself.
    qint64 pending(qint64 runId) {
        PipelinePendingItemsCompanion companion;
        companion.pipelineRunId = runId;
        companion.itemPath = QStringLiteral("/in/a.mkv");
        companion.stepIndex = qint64{1};
        companion.reason = QStringLiteral("ambiguous");
        return valueOf(insertCompanion<PipelinePendingItems>(*session, companion));
    }
    // A fixed time in whole seconds, so values read back can be compared for equality.
    const QDateTime now{QDate(2025, 7, 7), QTime(7, 7, 7)};
};

TEST_F(PipelineRunTables, ARunOfItsRequiredColumnsIsPendingWithNoSteps) {
    // The companion writes just the members that are set, so the status 'pending' and the empty
    // step list checked below come from defaults and not from this test.
    PipelineRunsCompanion companion;
    companion.templateNameSnapshot = QStringLiteral("T");
    companion.sourcePath = QStringLiteral("/a");
    companion.currentPath = QStringLiteral("/a");
    companion.startedAt = now;
    const qint64 id = valueOf(insertCompanion<PipelineRuns>(*session, companion));
    const auto run = valueOf(pipelineRunById(*session, id));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->status, QStringLiteral("pending"));
    EXPECT_EQ(run->stepStatusesJson, QStringLiteral("[]"));
    EXPECT_FALSE(run->templateId.has_value());
}

TEST_F(PipelineRunTables, TheExecutorStartsProgressesAndFinishesARun) {
    const qint64 id = started(4, QStringLiteral("Clean"), QStringLiteral("/in/a.mkv"));
    ASSERT_EQ(valueOf(recordPipelineRunProgress(*session, id, QStringLiteral("/in/A.mkv"), QStringLiteral("[]"))).kind,
              SaveOutcome::Kind::Updated);
    PipelineRunEnd end;
    end.currentPath = QStringLiteral("/lib/A (2020).mkv");
    end.status = QStringLiteral("failed");
    end.stepStatusesJson = QStringLiteral(R"([{"kind":"lookup","status":"failed"}])");
    // Index 0 is a real step, so it has to read back as 0 and not as an absent value.
    end.failedStepIndex = 0;
    end.errorMessage = QStringLiteral("No match");
    end.finishedAt = now.addSecs(30);
    ASSERT_EQ(valueOf(finishPipelineRun(*session, id, end)).kind, SaveOutcome::Kind::Updated);
    const auto run = valueOf(pipelineRunById(*session, id));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->templateId, 4);
    // The source path stays what it was at the start, while the current path went from /in/a.mkv
    // over /in/A.mkv to the path given at the end.
    EXPECT_EQ(run->sourcePath, QStringLiteral("/in/a.mkv"));
    EXPECT_EQ(run->currentPath, end.currentPath);
    EXPECT_EQ(run->status, QStringLiteral("failed"));
    EXPECT_EQ(run->failedStepIndex, 0);
    EXPECT_EQ(run->errorMessage, end.errorMessage);
    EXPECT_EQ(run->finishedAt, end.finishedAt);
    EXPECT_EQ(run->startedBy, QStringLiteral("Manual run"));
    // No run has the next id, so the call succeeds with the outcome Missing and changes nothing.
    EXPECT_EQ(valueOf(finishPipelineRun(*session, id + 1, end)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(PipelineRunTables, BuiltInTemplatesOfOneNameShareTheirHistory) {
    started(-1, QStringLiteral("Default Movie"), QStringLiteral("/a"));
    started(0, QStringLiteral("Default Movie"), QStringLiteral("/b"));
    started(-2, QStringLiteral("Default TV"), QStringLiteral("/c"));
    started(9, QStringLiteral("Default Movie"), QStringLiteral("/d"));
    const QStringList all{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"), QStringLiteral("/d")};
    // For a built-in template the name decides, since its id is not stored. Runs /a and /b match
    // although they were started with -1 and 0. Run /d has the same name but belongs to stored
    // template 9, so it is left out.
    EXPECT_EQ(valueOf(pipelineRunsOfTemplate(*session, -1, QStringLiteral("Default Movie"), all)).size(), 2u);
    // For a stored template the id decides, so the run is found even though the name passed
    // differs from the one saved with it.
    const auto stored = valueOf(pipelineRunsOfTemplate(*session, 9, QStringLiteral("Renamed since"), all));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sourcePath, QStringLiteral("/d"));
    // The path list narrows the result further: template 9 ran only on /d, so asking for /a gives
    // an empty list, not an error.
    EXPECT_TRUE(
        valueOf(pipelineRunsOfTemplate(*session, 9, QStringLiteral("Renamed since"), {QStringLiteral("/a")})).empty());
    // The ids -1, 0 and -2 were all stored as NULL; only 9 was kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_runs WHERE template_id IS NULL"), 3);
}

TEST_F(PipelineRunTables, PendingItemsFollowTheirRunAndTakeTheDatabaseClock) {
    const qint64 run = started(1, QStringLiteral("T"), QStringLiteral("/a"));
    // The creation time comes from the database clock, so it can't be compared with a fixed value.
    // It is held between a reading taken before the insert and one taken after it.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const qint64 item = pending(run);
    const auto row = valueOf(pendingItemById(*session, item));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, QStringLiteral("waiting"));
    EXPECT_GE(row->createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(row->createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(row->lastActivityAt, row->createdAt);

    PipelinePendingItemsCompanion orphan;
    // No run has this id, so the insert must fail on the reference to the run.
    orphan.pipelineRunId = run + 100;
    orphan.itemPath = QStringLiteral("/x");
    orphan.stepIndex = qint64{0};
    orphan.reason = QStringLiteral("r");
    EXPECT_FALSE(insertCompanion<PipelinePendingItems>(*session, orphan).has_value());

    // Only the run is deleted here. The count of 0 below shows that its pending item went with it.
    ASSERT_EQ(valueOf(deleteRowsByIds(*session, PipelineRuns::definition(), {run})), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_pending_items"), 0);
}

TEST_F(PipelineRunTables, TheSweepResolvesAnItemOnlyWhileItWaits) {
    const qint64 item = pending(started(1, QStringLiteral("T"), QStringLiteral("/a")));
    EXPECT_TRUE(valueOf(resolvePendingItemForRetention(*session, item, now)));
    auto row = valueOf(pendingItemById(*session, item));
    EXPECT_EQ(row->status, QStringLiteral("cancelled"));
    EXPECT_EQ(row->resolvedAt, now);
    EXPECT_EQ(row->lastActivityAt, now);
    EXPECT_EQ(row->resolutionJson, QStringLiteral(R"({"decision":"reject","cancelReason":"retention_sweep"})"));
    // The item is already cancelled, so the second call returns false, and the later time it
    // carries does not replace the first one.
    EXPECT_FALSE(valueOf(resolvePendingItemForRetention(*session, item, now.addDays(1))));
    EXPECT_EQ(valueOf(pendingItemById(*session, item))->resolvedAt, now);
}

TEST(PipelineStepStatuses, WriteOnlyTheSetMembersAndReadBackSkippingBrokenEntries) {
    PipelineStepStatus renamed;
    renamed.kind = QStringLiteral("rename");
    renamed.status = QStringLiteral("succeeded");
    renamed.startedAt = QDateTime(QDate(2025, 1, 1), QTime(10, 0, 0), Qt::UTC);
    renamed.finishedAt = QDateTime(QDate(2025, 1, 1), QTime(10, 0, 2), Qt::UTC);
    renamed.newPath = QStringLiteral("/lib/B.mkv");
    PipelineStepStatus failed;
    failed.kind = QStringLiteral("transcode");
    failed.status = QStringLiteral("failed");
    failed.error = QStringLiteral("no space");
    failed.fallbackSteps = {2};
    // Members that are not set are left out of the text: the first step has no error or
    // fallbackSteps, the second no times or newPath. The comparison is on exact text, so key order
    // and the milliseconds in the times count too.
    const QString text = stepStatusesJson({renamed, failed});
    EXPECT_EQ(text,
              QStringLiteral(R"([{"kind":"rename","status":"succeeded","startedAt":"2025-01-01T10:00:00.000Z",)"
                             R"("finishedAt":"2025-01-01T10:00:02.000Z","newPath":"/lib/B.mkv"},)"
                             R"({"kind":"transcode","status":"failed","error":"no space","fallbackSteps":[2]}])"));
    const auto back = readStepStatuses(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], failed);
    EXPECT_EQ(back[0].startedAt, renamed.startedAt);
    // The number 1 is not an object and the entry 'x' has no status, so both are skipped and only
    // 'y' remains. One broken entry does not cost the others.
    EXPECT_EQ(readStepStatuses(QStringLiteral(R"([1, {"kind":"x"}, {"kind":"y","status":"pending"}])")).size(), 1u);
    // Valid JSON that is not an array gives an empty list.
    EXPECT_TRUE(readStepStatuses(QStringLiteral("{}")).empty());
}

TEST(PipelineRunRecord, HasItsJsonKeysInColumnOrder) {
    const auto runJson = toJsonMap(PipelineRun{});
    std::vector<std::string> keys;
    // The keys are collected in the order the map yields them. A map that sorted its keys would
    // put cancelReason first and fail here.
    for (const auto& [key, value] : runJson.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "templateId", "templateNameSnapshot", "sourcePath", "currentPath",
                                        "status", "stepStatusesJson", "failedStepIndex", "errorMessage", "startedAt",
                                        "finishedAt", "cancelReason", "partialSuccessPendingCount", "startedBy"}));
    // The record is empty, yet each key is expected, so members without a value are still written.
    const auto itemJson = toJsonMap(PipelinePendingItem{});
    keys.clear();
    for (const auto& [key, value] : itemJson.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "pipelineRunId", "itemPath", "stepIndex", "reason", "confidence",
                                              "proposedName", "candidatesJson", "status", "createdAt", "lastActivityAt",
                                              "resolvedAt", "resolutionJson"}));
}

}  // namespace
