// The smart rename queue: its retention sweep and the links to runs and pending items.
#include "app/db/tables/smart_rename_queue.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/table_helpers.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using vlx::test::valueOf;

class SmartRenameQueue : public vlx::test::FeatureDb {
protected:
    qint64 run() {
        PipelineRunStart start;
        start.templateName = QStringLiteral("T");
        start.path = QStringLiteral("/a");
        start.startedAt = now;
        return valueOf(startPipelineRun(*session, start));
    }
    qint64 pendingOf(qint64 runId) {
        PipelinePendingItemsCompanion companion;
        companion.pipelineRunId = runId;
        companion.itemPath = QStringLiteral("/a");
        companion.stepIndex = qint64{0};
        companion.reason = QStringLiteral("r");
        return valueOf(insertCompanion<PipelinePendingItems>(*session, companion));
    }
    qint64 queued(const QDateTime& lastActivity, std::optional<qint64> runId = {}, std::optional<qint64> pendingId = {},
                  const QString& state = QStringLiteral("awaiting_user")) {
        SmartRenameQueueItemsCompanion companion;
        companion.itemPath = QStringLiteral("/in/%1.mkv").arg(lastActivity.toSecsSinceEpoch());
        companion.state = state;
        companion.source = QStringLiteral("pipeline");
        companion.pipelineRunId = runId;
        companion.pendingItemId = pendingId;
        companion.lastActivityAt = lastActivity;
        return valueOf(insertCompanion<SmartRenameQueueItems>(*session, companion));
    }
    QString stateOf(qint64 id) { return valueOf(queueItemById(*session, id))->state; }

    const QDateTime now{QDate(2025, 9, 1), QTime(12, 0, 0)};
};

TEST_F(SmartRenameQueue, TheCutOffItselfStaysAndASecondOlderGoes) {
    const QDateTime cutoff = now.addDays(-kDefaultQueueRetentionDays);
    const qint64 atCutoff = queued(cutoff);
    const qint64 older = queued(cutoff.addSecs(-1));
    const qint64 days59 = queued(now.addDays(-59));
    const qint64 days61 = queued(now.addDays(-61));
    const qint64 alreadyDone = queued(now.addDays(-90), {}, {}, QStringLiteral("renamed"));
    QueueSweepTally tally;
    ASSERT_TRUE(sweepStaleQueueItems(*session, now, kDefaultQueueRetentionDays, tally).has_value());
    EXPECT_TRUE(tally.swept.empty());
    EXPECT_EQ(stateOf(atCutoff), QStringLiteral("awaiting_user"));
    EXPECT_EQ(stateOf(days59), QStringLiteral("awaiting_user"));
    EXPECT_EQ(stateOf(alreadyDone), QStringLiteral("renamed"));
    for (qint64 id : {older, days61}) {
        const auto item = valueOf(queueItemById(*session, id));
        EXPECT_EQ(item->state, QStringLiteral("cancelled"));
        EXPECT_EQ(item->cancelReason, QStringLiteral("retention_sweep"));
        EXPECT_EQ(item->lastActivityAt, now);
    }
}

TEST_F(SmartRenameQueue, AWaitingPendingItemIsResolvedWithItsQueueItem) {
    const qint64 runId = run();
    const qint64 waiting = pendingOf(runId);
    const qint64 decided = pendingOf(runId);
    test::exec(*connection, "UPDATE pipeline_pending_items SET status = 'resolved' WHERE id = ?", {decided});
    const qint64 first = queued(now.addDays(-70), runId, waiting);
    const qint64 second = queued(now.addDays(-80), runId, decided);

    QueueSweepTally tally;
    ASSERT_TRUE(sweepStaleQueueItems(*session, now, 60, tally).has_value());
    const auto& swept = tally.swept;
    ASSERT_EQ(swept.size(), 1u);
    EXPECT_EQ(swept[0].pendingItemId, waiting);
    EXPECT_EQ(swept[0].pipelineRunId, runId);
    EXPECT_EQ(swept[0].ageAtSweepDays, 70);
    EXPECT_EQ(valueOf(pendingItemById(*session, waiting))->status, QStringLiteral("cancelled"));
    EXPECT_EQ(valueOf(pendingItemById(*session, decided))->status, QStringLiteral("resolved"));
    EXPECT_EQ(stateOf(first), QStringLiteral("cancelled"));
    EXPECT_EQ(stateOf(second), QStringLiteral("cancelled"));
}

TEST_F(SmartRenameQueue, DeletingARunOrAPendingItemLeavesTheQueueItemWithoutTheLink) {
    const qint64 runId = run();
    const qint64 item = queued(now, runId, pendingOf(runId));
    ASSERT_EQ(valueOf(deleteRowsByIds(*session, PipelineRuns::definition(), {runId})), 1);
    const auto row = valueOf(queueItemById(*session, item));
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->pipelineRunId.has_value());
    EXPECT_FALSE(row->pendingItemId.has_value());  // its pending item went with the run
}

}  // namespace
