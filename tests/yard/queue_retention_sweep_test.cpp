// The start-up sweep of the smart rename queue over a real encrypted library:
// which holds it cancels, what it leaves alone, and the Track Record entries
// it writes for the pipeline holds it cancelled.
#include "app/core/settings_store.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/queue/smart_rename_queue_service.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Gives each test its own folder, database, settings and service. The helpers insert rows
// directly, so a test can choose ages and states that the service itself would take weeks to
// reach.
class QueueRetentionSweep : public ::testing::Test {
protected:
    // The order matters: the folder is made before the database is opened in it, and the service
    // comes last because it is built from the database, the settings and the clock.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s), &clock);
        service = std::make_unique<SmartRenameQueueService>(database, *settings, clock);
    }
    // Runs before the members are destroyed, so the database is closed while its temporary folder
    // still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    template <typename F>
    auto onDatabase(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result.has_value());
        return *result;
    }
    // The run starts 120 days back, earlier than any hold tied to it in these tests; the oldest of
    // those waited a little under 91 days.
    qint64 startRun() {
        return onDatabase([this](DbSession& session) {
            PipelineRunStart start;
            start.templateName = u"Tidy films"_s;
            start.path = u"/media/in/film.mkv"_s;
            start.startedAt = clock.now().addDays(-120);
            return startPipelineRun(session, start);
        });
    }
    // The status decides whether the sweep may cancel the hold: "waiting" is open, and a test
    // passes "resolved" for one that was already decided.
    qint64 hold(qint64 runId, const QString& status = u"waiting"_s) {
        return onDatabase([&](DbSession& session) {
            PipelinePendingItemsCompanion pending;
            pending.pipelineRunId = runId;
            pending.itemPath = u"/media/in/film.mkv"_s;
            pending.stepIndex = qint64{1};
            pending.reason = u"low_confidence"_s;
            pending.status = status;
            return insertCompanion<PipelinePendingItems>(session, pending);
        });
    }
    // Without a pendingId the record has no pipeline hold behind it, which is what keeps it out of
    // the Track Record when it is swept. lastActivityAt is the time the retention is measured
    // from.
    qint64 queued(const QString& path, const QDateTime& lastActivity, std::optional<qint64> pendingId = {},
                  const QString& state = u"awaiting_user"_s) {
        return onDatabase([&](DbSession& session) {
            SmartRenameQueueItemsCompanion record;
            record.itemPath = path;
            record.state = state;
            record.source = u"pipeline"_s;
            record.pendingItemId = pendingId;
            record.lastActivityAt = lastActivity;
            return insertCompanion<SmartRenameQueueItems>(session, record);
        });
    }
    // Two layers are unwrapped: the outer one says whether the read worked, the inner one whether
    // the row exists. If either is missing the test is marked failed and gets a default item to go
    // on with.
    SmartRenameQueueItem record(qint64 id) {
        auto row = service->queueItemById(id);
        EXPECT_TRUE(row.has_value() && row->has_value());
        return row && *row ? **row : SmartRenameQueueItem{};
    }
    std::vector<TrackRecordEntry> trackRecord() {
        return onDatabase([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
    }

    // Members are destroyed in reverse order, so the service goes before the settings and the
    // clock it was given, and the folder goes last.
    QTemporaryDir dir;
    // No test here moves this clock, so times written by the sweep can be compared for equality
    // with clock.now().
    test::ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC)};
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SmartRenameQueueService> service;
};

TEST_F(QueueRetentionSweep, CancelsOnlyHoldsThatWaitedLongerThanTheRetentionTime) {
    struct Case {
        const char* what;
        std::optional<qint64> retentionSetting;
        qint64 waitedSeconds;
        const char* state;
        const char* stateAfter;
    };
    constexpr qint64 day = 86400;
    // The limit is strict. With the default of 60 days, 5,184,000 seconds of waiting is kept and
    // 5,184,001 is cancelled. In the last row a retention of 0 taken literally would cancel a
    // record after 30 days; counted as unset, it leaves the default of 60 in force.
    const Case cases[] = {
        {"exactly the default 60 days", {}, 60 * day, "awaiting_user", "awaiting_user"},
        {"a moment over 60 days", {}, 60 * day + 1, "awaiting_user", "cancelled"},
        {"59 days", {}, 59 * day, "awaiting_user", "awaiting_user"},
        {"already renamed", {}, 200 * day, "renamed", "renamed"},
        {"already cancelled by hand", {}, 200 * day, "cancelled", "cancelled"},
        {"a set retention of 10 days, 11 waited", 10, 11 * day, "awaiting_user", "cancelled"},
        {"a set retention of 10 days, 9 waited", 10, 9 * day, "awaiting_user", "awaiting_user"},
        {"a retention of 0 counts as unset", 0, 30 * day, "awaiting_user", "awaiting_user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlive each pass of the loop, so a row without a value has to remove the
        // key, or it would run with the value of an earlier row.
        if (c.retentionSetting) {
            ASSERT_TRUE(settings->setInt(u"smart_rename_queue_retention_days"_s, *c.retentionSetting));
        } else {
            settings->remove(u"smart_rename_queue_retention_days"_s);
        }
        // Records of earlier passes stay in the database and are swept again: the one left waiting
        // at exactly 60 days falls due once the retention is 10. Each pass therefore checks its
        // own id and no totals.
        const qint64 id =
            queued(u"/media/in/a.mkv"_s, clock.now().addSecs(-c.waitedSeconds), {}, QString::fromLatin1(c.state));
        service->sweepSmartRenameQueue();
        const SmartRenameQueueItem after = record(id);
        EXPECT_EQ(after.state, QString::fromLatin1(c.stateAfter));
        // Picks out the rows the sweep itself cancelled. The one cancelled by hand also ends as
        // "cancelled", but must keep its old activity time, which the other branch checks.
        if (after.state == QLatin1String("cancelled") && QLatin1String(c.state) == QLatin1String("awaiting_user")) {
            EXPECT_EQ(after.cancelReason, u"retention_sweep"_s);
            EXPECT_EQ(after.lastActivityAt, clock.now());
        } else {
            EXPECT_EQ(after.lastActivityAt, clock.now().addSecs(-c.waitedSeconds));
        }
    }
    // Several records were cancelled above, but none had a pipeline hold.
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(QueueRetentionSweep, AWaitingPipelineHoldIsCancelledWithItsRecordAndLeavesATrackRecordEntry) {
    const qint64 runId = startRun();
    const qint64 pendingId = hold(runId);
    // 90 days and 23 hours: the age below must come out as 90, so whole days are counted and the
    // rest is cut off, not rounded up.
    const QDateTime waitedSince = clock.now().addDays(-90).addSecs(-23 * 3600);
    const qint64 id = queued(u"/media/in/Some Film (2019).mkv"_s, waitedSince, pendingId);

    const QueueSweepTally tally = service->sweepSmartRenameQueue();
    EXPECT_EQ(tally.expiredRecords, 1);
    EXPECT_EQ(tally.cancelledPendingItems, 1);
    EXPECT_EQ(record(id).state, u"cancelled"_s);
    const auto pending = service->pendingItemById(pendingId);
    ASSERT_TRUE(pending.has_value() && pending->has_value());
    EXPECT_EQ((*pending)->status, u"cancelled"_s);
    EXPECT_EQ((*pending)->resolvedAt, clock.now());
    // Both sides are parsed, so the order of keys and the spacing in the stored text do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse((*pending)->resolutionJson->toStdString()),
              nlohmann::json::parse(R"({"decision":"reject","cancelReason":"retention_sweep"})"));

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    const TrackRecordEntry& entry = entries.front();
    EXPECT_EQ(entry.changeType, u"workflow_hold_swept"_s);
    EXPECT_EQ(entry.source, u"Workflow"_s);
    EXPECT_EQ(entry.sourcePath, u"/media/in/Some Film (2019).mkv"_s);
    // A sweep moves no file, so the entry names the same path and file name on both sides.
    EXPECT_EQ(entry.targetPath, entry.sourcePath);
    EXPECT_EQ(entry.originalFileName, u"Some Film (2019).mkv"_s);
    EXPECT_EQ(entry.newFileName, entry.originalFileName);
    EXPECT_EQ(entry.sourceDirectory, u"/media/in"_s);
    ASSERT_TRUE(entry.details.has_value());
    const auto details = nlohmann::json::parse(entry.details->toStdString());
    EXPECT_EQ(details.at("ageAtSweepDays"), 90);
    EXPECT_EQ(details.at("pendingItemId"), pendingId);
    EXPECT_EQ(details.at("pipelineRunId"), runId);
    EXPECT_EQ(details.at("schemaVersion"), 1);
}

TEST_F(QueueRetentionSweep, ARecordWithoutAWaitingHoldIsCancelledWithoutATrackRecordEntry) {
    const qint64 runId = startRun();
    const qint64 decided = hold(runId, u"resolved"_s);
    const QDateTime old = clock.now().addDays(-70);
    const qint64 withoutHold = queued(u"/media/in/a.mkv"_s, old);
    const qint64 withDecidedHold = queued(u"/media/in/b.mkv"_s, old, decided);

    const QueueSweepTally tally = service->sweepSmartRenameQueue();
    // The two counts are separate: both records expire, but neither had a waiting hold to cancel.
    EXPECT_EQ(tally.expiredRecords, 2);
    EXPECT_EQ(tally.cancelledPendingItems, 0);
    EXPECT_EQ(record(withoutHold).state, u"cancelled"_s);
    EXPECT_EQ(record(withDecidedHold).state, u"cancelled"_s);
    const auto pending = service->pendingItemById(decided);
    ASSERT_TRUE(pending.has_value() && pending->has_value());
    // The earlier decision must survive; the sweep cancels the record that points to it and leaves
    // the hold as it was.
    EXPECT_EQ((*pending)->status, u"resolved"_s);
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(QueueRetentionSweep, ARecordThatChangedSinceTheSweepReadItIsSkipped) {
    const qint64 pendingId = hold(startRun());
    const qint64 id = queued(u"/media/in/a.mkv"_s, clock.now().addDays(-70), pendingId);
    const SmartRenameQueueItem asRead = record(id);
    // Plays the user answering between the sweep's read and its write. The activity time is not
    // set here, so it is the new state that has to stop the cancellation.
    onDatabase([id](DbSession& session) {
        SmartRenameQueueItemsCompanion answered;
        answered.state = u"renamed"_s;
        return updateById<SmartRenameQueueItems>(session, answered, id);
    });

    QueueSweepTally tally;
    // The step for one record is called directly, since a full sweep would read the record after
    // the change and never meet this case. The outer result says the session worked, the inner
    // false that the record was skipped.
    const auto expired =
        database->run([&](DbSession& session) { return expireQueueItem(session, asRead.id, clock.now(), tally); });
    ASSERT_TRUE(expired.has_value());
    EXPECT_FALSE(*expired);
    EXPECT_EQ(tally.expiredRecords, 0);
    EXPECT_EQ(record(id).state, u"renamed"_s);
    EXPECT_EQ((*service->pendingItemById(pendingId))->status, u"waiting"_s);
}

TEST_F(QueueRetentionSweep, AFailingRecordEndsTheSweepAndTheHoldsCancelledBeforeItAreStillRecorded) {
    const qint64 runId = startRun();
    const QDateTime old = clock.now().addDays(-70);
    const qint64 first = queued(u"/media/in/first.mkv"_s, old, hold(runId));
    const qint64 failing = queued(u"/media/in/failing.mkv"_s, old, hold(runId));
    const qint64 third = queued(u"/media/in/third.mkv"_s, old, hold(runId));
    // The trigger refuses updates of this one row, so the records before and after it could still
    // be written.
    const auto refused = database->run([failing](DbSession& session) {
        return session.execute("CREATE TRIGGER refuse_one BEFORE UPDATE ON smart_rename_queue_items WHEN OLD.id = " +
                               QByteArray::number(failing) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    });
    ASSERT_TRUE(refused.has_value());

    const QueueSweepTally tally = service->sweepSmartRenameQueue();
    EXPECT_EQ(record(first).state, u"cancelled"_s);
    EXPECT_EQ(record(failing).state, u"awaiting_user"_s);
    // The third record was just as old and could have been updated; it still waits because the
    // sweep stopped at the failure.
    EXPECT_EQ(record(third).state, u"awaiting_user"_s);
    // The failing record's hold was rolled back with it.
    EXPECT_EQ((*service->pendingItemById(*record(failing).pendingItemId))->status, u"waiting"_s);
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().sourcePath, u"/media/in/first.mkv"_s);
    EXPECT_EQ(tally.expiredRecords, 1);
}

// A clock a second later at each reading.
class TickingClock final : public Clock {
public:
    explicit TickingClock(QDateTime start) : wall_(std::move(start)) {}
    // The step comes before the return, so the first reading is already one second past the start
    // and no two readings are equal.
    QDateTime now() const override {
        wall_ = wall_.addSecs(1);
        return wall_;
    }
    std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
    std::chrono::milliseconds sinceBoot() const override { return {}; }

private:
    // Mutable because now() is const in the interface but has to move the time on.
    mutable QDateTime wall_;
};

// The hold's age runs to the sweep's start; its Track Record entry is dated
// when it is written, after the hold was released.
TEST_F(QueueRetentionSweep, TheTrackRecordEntryIsDatedWhenItIsWritten) {
    const qint64 pendingId = hold(startRun());
    queued(u"/media/in/a.mkv"_s, clock.now().addDays(-70), pendingId);
    TickingClock ticking(clock.now());
    // Uses a service of its own on the same database. The fixture's clock stands still, so both
    // times would be equal there and the strict comparison below could not hold.
    SmartRenameQueueService(database, *settings, ticking).sweepSmartRenameQueue();

    const QDateTime released = *(*service->pendingItemById(pendingId))->resolvedAt;
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_GT(entries.front().changedAt, released);
    // The few seconds the clock gains during the sweep do not change the count of whole days.
    EXPECT_EQ(nlohmann::json::parse(entries.front().details->toStdString()).at("ageAtSweepDays"), 70);
}

}  // namespace
}  // namespace vlx
