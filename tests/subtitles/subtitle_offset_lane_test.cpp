// Offsets from several callers at once against real subtitle files and a
// real encrypted library: the lane applies one file after another in the
// order asked, and a subtitle that two runs (or a group shift and a run)
// both name is shifted once, with one backup and one Track Record entry.
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/db/audit_log.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/sync/apply/subtitle_apply_all_job.h"
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/subtitles/sync/apply/subtitle_offset_run.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One cue from 10 s to 11 s. A file written by subtitle() starts with these bytes, so its content
// alone tells later how far it was moved.
const QByteArray kLaneSrt = "1\n00:00:10,000 --> 00:00:11,000\nHello there\n";

// Builds the bytes expected after a shift by whole seconds: shiftedBy(-2) gives 00:00:08,000 -->
// 00:00:09,000, the zero padding keeping two digits. Only the seconds field changes, so the
// argument must stay between -10 and 48 for both times to remain valid.
QByteArray shiftedBy(int seconds) {
    return QStringLiteral("1\n00:00:%1,000 --> 00:00:%2,000\nHello there\n")
        .arg(10 + seconds, 2, 10, QLatin1Char('0'))
        .arg(11 + seconds, 2, 10, QLatin1Char('0'))
        .toUtf8();
}

// Gives a test its own directory, database, audit log and lane. The apply function handed to the
// lane is the real one, wrapped so that overlap and order can be checked afterwards.
class SubtitleOffsetLaneTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        // With a single thread mostInFlight would be 1 whatever the lane did. Four threads leave
        // room for applies to overlap, so the checks for 1 mean something.
        pool.setMaxThreadCount(4);
        // The first callable starts the lane's work on the pool with a default stop token, which
        // never asks for a stop. The second applies one request and notes how many applies are
        // running.
        lane = std::make_unique<SubtitleOffsetLane>(
            [this](std::function<void(std::stop_token)> work) { pool.start([work] { work({}); }); },
            [this](const SubtitleOffsetRequest& request) {
                const int now = ++inFlight;
                int seen = mostInFlight.load();
                // Raises the stored maximum without a lock. A failed exchange reloads `seen`: if
                // this call has now = 2 and another thread has just stored 3, `seen` becomes 3 and
                // the loop ends without lowering it.
                while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
                }
                {
                    // Held only for the append. Keeping it during the apply would itself force
                    // applies into turn and hide an overlap.
                    std::lock_guard lock(orderMutex);
                    order << QFileInfo(request.subtitlePath).fileName();
                }
                auto outcome = applySubtitleOffset(*database, *audit, {}, request);
                --inFlight;
                return outcome;
            });
    }
    void TearDown() override {
        // Work on the pool uses the lane, the audit log and the database, so it has to end before
        // they are released, and the lane goes before the two objects its apply function
        // dereferences.
        pool.waitForDone();
        lane.reset();
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    QString subtitle(const QString& name) { return test::writeFile(dir.filePath(u"Show/Season 01"_s), name, kLaneSrt); }
    // The video path is only a name beside the subtitle; the fixture writes no such file.
    static SubtitleOffsetRequest offset(const QString& subtitle, double seconds) {
        SubtitleOffsetRequest request;
        request.videoPath = QFileInfo(subtitle).path() + u"/video.mkv"_s;
        request.subtitlePath = subtitle;
        request.offsetSeconds = seconds;
        request.confidence = 0.9;
        return request;
    }
    // An apply-all item over the kept verdicts; an applied item's verdict is
    // dropped, as the screen does.
    OffsetRunItem verdictItem(const QString& subtitle) {
        return {QFileInfo(subtitle).fileName(), subtitle,
                [this, subtitle]() -> std::optional<SubtitleOffsetRequest> {
                    // Looked up when the callback runs, not when the item is built, so a verdict
                    // dropped in the meantime by another run yields no request.
                    if (!verdicts.contains(subtitle)) return std::nullopt;
                    return verdicts.value(subtitle);
                },
                [this, subtitle] { verdicts.remove(subtitle); }};
    }
    // A run whose screen never drops verdicts: the lane alone must keep it
    // from shifting a file twice.
    static OffsetRunItem fixedItem(const QString& subtitle, double seconds) {
        // Path and seconds are captured by value because the run outlives this call. The empty
        // last callback means nothing is told when the item is applied.
        return {QFileInfo(subtitle).fileName(),
                subtitle,
                [subtitle, seconds] { return std::optional(offset(subtitle, seconds)); },
                {}};
    }
    // Waits up to 20 s while still processing events, which a plain blocking wait on the test
    // thread would not do.
    OffsetRunTally wait(QFuture<OffsetRunTally> run) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
        // result() would block on an unfinished future and is not valid on one that ended without
        // a result. An empty tally lets the caller's checks fail instead.
        return run.resultCount() > 0 ? run.result() : OffsetRunTally{};
    }
    std::vector<TrackRecordEntry> entriesFor(const QString& subtitle) {
        auto rows = database->run([&](DbSession& session) {
            // Ordered by id so that index 0 is the first write to the file and index 1 the second,
            // which the batch id checks rely on.
            return selectWhere<TrackRecordEntries>(session, "WHERE target_path = ? ORDER BY id", {subtitle});
        });
        // ASSERT macros need a function returning void, so a failed query is reported here and an
        // empty list is returned.
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    QStringList backupsOf(const QString& subtitle) const {
        // The star may match nothing, so both E01.en.srt.bak and a further backup with something
        // between the dots and "bak" are found.
        return QDir(QFileInfo(subtitle).path()).entryList({QFileInfo(subtitle).fileName() + u".*bak"_s}, QDir::Files);
    }

    // Declared first and so destroyed last, after the members that may still use files inside it.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    QThreadPool pool;
    std::unique_ptr<SubtitleOffsetLane> lane;
    QHash<QString, SubtitleOffsetRequest> verdicts;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    std::mutex orderMutex;
    QStringList order;
};

TEST_F(SubtitleOffsetLaneTest, TwoApplyAllRunsShiftASharedSubtitleOnce) {
    const QString e1 = subtitle(u"E01.en.srt"_s);
    const QString e2 = subtitle(u"E02.en.srt"_s);
    const QString e3 = subtitle(u"E03.en.srt"_s);
    verdicts.insert(e1, offset(e1, 2));
    verdicts.insert(e2, offset(e2, 3));
    verdicts.insert(e3, offset(e3, 4));
    std::vector<QString> busy;
    QObject::connect(lane.get(), &SubtitleOffsetLane::busyChanged,
                     [&](bool now) { busy.push_back(now ? u"busy"_s : u"idle"_s); });

    std::vector<OffsetRunItem> first{verdictItem(e1), verdictItem(e2), verdictItem(e3)};
    // The two items go stale in different ways: E02 still offers its 3 s request after the first
    // run wrote the file, while E03 has no verdict left to offer.
    std::vector<OffsetRunItem> second{fixedItem(e2, 3), verdictItem(e3)};
    QFuture<OffsetRunTally> runA = runOffsetsInTurn(*lane, OffsetRunKind::applyAll, std::move(first));
    // Started without waiting for the first run, so its requests date from before the shared files
    // were shifted.
    QFuture<OffsetRunTally> runB = runOffsetsInTurn(*lane, OffsetRunKind::applyAll, std::move(second));
    const OffsetRunTally a = wait(runA);
    const OffsetRunTally b = wait(runB);

    EXPECT_EQ(a.applied, 3);
    EXPECT_EQ(b.applied, 0);
    EXPECT_EQ(b.stale, 2);
    EXPECT_EQ(mostInFlight.load(), 1);
    // Only requests that reach the apply function are listed. No second E02 or E03 means the stale
    // items were turned away before it.
    EXPECT_EQ(order, (QStringList{u"E01.en.srt"_s, u"E02.en.srt"_s, u"E03.en.srt"_s}));
    // One pair only: the second run joins while the first still has work, so the lane does not go
    // idle between them.
    EXPECT_EQ(busy, (std::vector<QString>{u"busy"_s, u"idle"_s}));
    for (const auto& [file, seconds] : {std::pair{e1, 2}, std::pair{e2, 3}, std::pair{e3, 4}}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(test::readFile(file), shiftedBy(seconds));
        EXPECT_EQ(backupsOf(file), QStringList{QFileInfo(file).fileName() + u".bak"_s});
        // Fatal on purpose, since the entries are indexed below.
        ASSERT_EQ(entriesFor(file).size(), 1u);
    }
    // One run of three shares one batch id.
    const std::optional<QString> batch = entriesFor(e1)[0].batchId;
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(entriesFor(e3)[0].batchId, batch);

    // What the user asks after the runs is based on the file as it is now,
    // and is written.
    const QFuture<OffsetRunTally> later = runOffsetsInTurn(*lane, OffsetRunKind::applyAll, {fixedItem(e2, 1)});
    EXPECT_EQ(wait(later).applied, 1);
    // The file already stood at +3 s, so one more second gives +4 s, the cue starting at 14 s.
    EXPECT_EQ(test::readFile(e2), shiftedBy(4));
    // The second write keeps a backup of its own beside the first one.
    EXPECT_EQ(backupsOf(e2).size(), 2u);
    EXPECT_FALSE(entriesFor(e2)[1].batchId.has_value());  // a run of one has no batch id
}

// Both callers name the same file with different shifts, 2 s for the group and 5 s for apply-all.
// The first one asked must win; a result of 7 s would mean that both were written.
TEST_F(SubtitleOffsetLaneTest, AGroupShiftBesideAnApplyAllShiftsEachFileOnce) {
    struct Case {
        const char* name;
        bool groupFirst;
        int expectedSeconds;
        const char* expectedSource;
    };
    const Case cases[] = {{"group shift first", true, 2, "manual-group"}, {"apply-all first", false, 5, "automatic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case, so the second case starts with an unshifted file and no earlier
        // entries or backups.
        const QString file = subtitle(QString::fromLatin1(c.name) + u".srt"_s);
        verdicts.insert(file, offset(file, 5));
        // The screen never drops the verdict here: the lane alone must see
        // that the file changed under the second caller.
        std::vector<OffsetRunItem> group{fixedItem(file, 2)};
        std::vector<OffsetRunItem> all{
            {u"t"_s, file, [this, file] { return std::optional(verdicts.value(file)); }, {}}};
        QFuture<OffsetRunTally> groupRun, allRun;
        if (c.groupFirst) {
            groupRun = runOffsetsInTurn(*lane, OffsetRunKind::groupShift, std::move(group));
            allRun = runOffsetsInTurn(*lane, OffsetRunKind::applyAll, std::move(all));
        } else {
            allRun = runOffsetsInTurn(*lane, OffsetRunKind::applyAll, std::move(all));
            groupRun = runOffsetsInTurn(*lane, OffsetRunKind::groupShift, std::move(group));
        }
        const OffsetRunTally groupTally = wait(groupRun);
        const OffsetRunTally allTally = wait(allRun);
        // Summed because the winner differs by case; the file content and the recorded source show
        // which caller it was.
        EXPECT_EQ(groupTally.applied + allTally.applied, 1);
        EXPECT_EQ(groupTally.stale + allTally.stale, 1);
        EXPECT_EQ(test::readFile(file), shiftedBy(c.expectedSeconds));
        EXPECT_EQ(backupsOf(file).size(), 1u);
        const std::vector<TrackRecordEntry> recorded = entriesFor(file);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_FALSE(recorded[0].batchId.has_value());
        // Missing details become an empty string, which the parser rejects by throwing, so that
        // fails the test too.
        EXPECT_EQ(nlohmann::json::parse(recorded[0].details.value_or(QString()).toStdString())["source"],
                  c.expectedSource);
    }
}

TEST_F(SubtitleOffsetLaneTest, AFailingItemIsCountedAndTheRunGoesOn) {
    const QString e1 = subtitle(u"E01.en.srt"_s);
    // Only a path: the file is never written, which makes this item fail.
    const QString gone = dir.filePath(u"Show/Season 01/E02.en.srt"_s);
    // Holds the same SRT text as the others, so only its extension can make it unsupported.
    const QString e3 = subtitle(u"E03.en.sub"_s);
    const QString e4 = subtitle(u"E04.en.srt"_s);
    std::vector<std::tuple<int, int, QString>> progress;
    // Four items with four different outcomes: applied, failed, unsupported format, and a 0.2 s
    // shift that is below the threshold.
    const QFuture<OffsetRunTally> run =
        runOffsetsInTurn(*lane, OffsetRunKind::groupShift,
                         {fixedItem(e1, -2), fixedItem(gone, -2), fixedItem(e3, -2), fixedItem(e4, 0.2)},
                         [&](int done, int total, const QString& name) { progress.emplace_back(done, total, name); });
    const OffsetRunTally tally = wait(run);
    EXPECT_EQ(tally.applied, 1);
    EXPECT_EQ(tally.failed, 1);
    EXPECT_EQ(tally.unsupportedFormat, 1);
    EXPECT_EQ(tally.belowThreshold, 1);
    ASSERT_EQ(tally.errorLines.size(), 1);
    EXPECT_TRUE(tally.errorLines[0].startsWith(u"E02.en.srt: "_s)) << tally.errorLines[0].toStdString();
    EXPECT_EQ(test::readFile(e1), shiftedBy(-2));
    // The count is of items settled before the named one, so it runs from 0 to 3 and never reports
    // 4. Items that were not applied count as well.
    EXPECT_EQ(progress,
              (std::vector<std::tuple<int, int, QString>>{
                  {0, 4, u"E01.en.srt"_s}, {1, 4, u"E02.en.srt"_s}, {2, 4, u"E03.en.sub"_s}, {3, 4, u"E04.en.srt"_s}}));
    EXPECT_FALSE(lane->busy());
}

TEST_F(SubtitleOffsetLaneTest, WhatACallerQueuesWhenAnApplySettlesWaitsItsTurn) {
    const QString e1 = subtitle(u"E01.en.srt"_s);
    const QString e2 = subtitle(u"E02.en.srt"_s);
    QFuture<QueuedOffsetResult> queuedLater;
    QueuedOffset first{
        e1,
        lane->stamp(),
        [e1] { return std::optional(offset(e1, 2)); },
        [&](const QueuedOffsetResult&) {
            // The stamp is taken inside the callback, after E01 settled but while the earlier
            // request for E02 is still waiting.
            queuedLater = lane->enqueue({e2, lane->stamp(), [e2] { return std::optional(offset(e2, 3)); }, {}, {}});
        },
        {}};
    const QFuture<QueuedOffsetResult> firstDone = lane->enqueue(first);
    // Queued behind the first, before it settles.
    const QFuture<QueuedOffsetResult> behind =
        lane->enqueue({e2, lane->stamp(), [e2] { return std::optional(offset(e2, 1)); }, {}, {}});
    // A default-constructed QFuture already reports finished, so queuedLater proves nothing until
    // the callback has assigned it. Waiting for `behind` as well covers that gap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return behind.isFinished() && queuedLater.isFinished(); }, 20000));
    EXPECT_EQ(firstDone.result(), QueuedOffsetResult{SubtitleOffsetOutcome::applied});
    EXPECT_EQ(behind.result(), QueuedOffsetResult{SubtitleOffsetOutcome::applied});
    // Queued when e2 had not been shifted yet, so it is stale once `behind` shifted it.
    EXPECT_EQ(queuedLater.result(), QueuedOffsetResult{std::optional<SubtitleOffsetOutcome>{}});
    EXPECT_EQ(mostInFlight.load(), 1);
    // Had the late request been applied too, the file would stand at +4 s.
    EXPECT_EQ(test::readFile(e2), shiftedBy(1));
}

TEST_F(SubtitleOffsetLaneTest, AnApplyAllRunShowsItsProgressAndEndsWithItsFirstThreeErrors) {
    struct Case {
        const char* name;
        int missing;
        ProcessingState state;
        int errorLinesInJob;
    };
    for (const Case& c :
         {Case{"all apply", 0, ProcessingState::Done, 0}, Case{"four fail", 4, ProcessingState::Failed, 3}}) {
        SCOPED_TRACE(c.name);
        // A new center for each case, so the job found below cannot be left from the previous one.
        ProcessingCenter center{QString()};
        std::vector<std::tuple<QString, qint64, std::optional<qint64>>> seen;
        QObject::connect(&center, &ProcessingCenter::changed, [&] {
            // Only the running state is recorded; the final state and error are read from the
            // center after the run.
            if (auto job = center.findProcessingJob(u"subtitle_sync_apply_all"_s);
                job && job->state == ProcessingState::Running) {
                // A change of something else (it became cancellable) repeats the progress.
                const auto progress = std::make_tuple(job->step, job->done, job->total);
                if (seen.empty() || seen.back() != progress) seen.push_back(progress);
            }
        });
        const QString good = subtitle(QString::fromLatin1(c.name) + u".srt"_s);
        std::vector<OffsetRunItem> items{fixedItem(good, 2)};
        for (int n = 0; n < c.missing; ++n) {
            items.push_back(fixedItem(dir.filePath(u"gone-%1.srt"_s.arg(n)), 2));
        }
        const OffsetRunTally tally = wait(runApplyAllFixes(*lane, center, std::move(items)));
        EXPECT_EQ(tally.applied, 1);
        EXPECT_EQ(tally.failed, c.missing);
        const auto job = center.findProcessingJob(u"subtitle_sync_apply_all"_s);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(job->title, u"Subtitle timing fixes"_s);
        EXPECT_EQ(job->state, c.state);
        const qint64 total = 1 + c.missing;
        // Started with no step and no progress yet, then the first file.
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen[0], std::make_tuple(QString(), qint64{0}, std::optional<qint64>{}));
        EXPECT_EQ(seen[1], std::make_tuple(QFileInfo(good).fileName(), qint64{0}, std::optional<qint64>{total}));
        // Failed files count towards the progress, so the run with four missing ends at 5 of 5.
        EXPECT_EQ(seen.back(), std::make_tuple(u"done"_s, total, std::optional<qint64>{total}));
        if (c.errorLinesInJob == 0) {
            EXPECT_FALSE(job->error.has_value());
        } else {
            ASSERT_TRUE(job->error.has_value());
            // Four files fail but the job keeps the first three lines, while the tally holds them
            // all. Three joined lines contain two separators.
            EXPECT_EQ(*job->error, tally.errorLines.mid(0, 3).join(u" · "_s));
            EXPECT_EQ(job->error->count(u" · "_s), c.errorLinesInJob - 1);
        }
    }
}

TEST_F(SubtitleOffsetLaneTest, AVerdictForAnotherFileOfTheSameNameInOtherCaseIsNeverApplied) {
    const QString upper = subtitle(u"Show.en.srt"_s);
    const QString lower = subtitle(u"show.en.srt"_s);
    // The kept verdict was measured on the lower-case file.
    const QFuture<OffsetRunTally> run = runOffsetsInTurn(
        *lane, OffsetRunKind::applyAll, {{u"Show"_s, upper, [lower] { return std::optional(offset(lower, 2)); }, {}}});
    // The item names one file and its request the other. Paths differing only in case must not be
    // taken as equal, so the item counts as stale and neither file is written.
    EXPECT_EQ(wait(run).stale, 1);
    EXPECT_EQ(test::readFile(upper), kLaneSrt);
    EXPECT_EQ(test::readFile(lower), kLaneSrt);
}

}  // namespace
}  // namespace vlx
