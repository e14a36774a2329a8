// The "Audio sync" actions against real subtitle files, a real encrypted
// library and the real apply lane: a kept verdict is written once and then
// dropped, a verdict of another file is never written, a group shift and
// apply-all count what became of each file, kept verdicts come back
// without a measurement, a single "Analyze" waits for one of the batch's two
// measurement slots and clears a vanished subtitle from its row, and an FFmpeg install is followed by a fresh look
// for the tools.
#include "app/subtitles/manager/subtitle_sync_actions.h"

#include "app/core/background_work_gate.h"
#include "app/core/processing_center.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One cue from 10 to 11 seconds. kActionSrtLater holds the same cue 2 seconds later, which is what
// a verdict of +2.0 must make of this file, byte for byte.
const QByteArray kActionSrt = "1\n00:00:10,000 --> 00:00:11,000\nHello there\n";
const QByteArray kActionSrtLater = "1\n00:00:12,000 --> 00:00:13,000\nHello there\n";

// Wires SubtitleSyncActions to its collaborators as the program would, with a temporary folder for
// everything on disk and no FFmpeg to be found. Tests put verdicts on disk with keepVerdict, read
// them in with loadKept, start an action and wait with awaitNotices. Tests that need other tools
// or an installer change `services` and build their own SubtitleSyncActions from it.
class SubtitleSyncActionsTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        // Work runs on the fixture's own pool, so TearDown can wait for it. The default stop token
        // passed in can never be asked to stop.
        BackgroundRunner runner = [this](std::function<void(std::stop_token)> work) {
            pool.start([work] { work({}); });
        };
        // The lane writes through the real applySubtitleOffset, so subtitle files and audit
        // entries change as they would outside a test.
        lane = std::make_unique<SubtitleOffsetLane>(runner, [this](const SubtitleOffsetRequest& request) {
            return applySubtitleOffset(*database, *audit, {}, request);
        });
        batch = std::make_unique<SubtitleSyncBatch>(batchServices(FfmpegLocator(dir.filePath(u"no-tools"_s), QString())));
        services.runInBackground = runner;
        // The same folder as in batchServices and keepVerdict, so a verdict written by one is
        // found by the others.
        services.resultFolder = dir.filePath(u"appdata/verdicts"_s);
        // No FFmpeg anywhere: nothing here may measure.
        services.tools = FfmpegLocator(dir.filePath(u"no-tools"_s), QString());
        services.lane = lane.get();
        services.processing = &center;
        services.batch = batch.get();
        actions = std::make_unique<SubtitleSyncActions>(services);
        // The lambda has no receiver object, so the connection lasts as long as `actions`. A test
        // that builds another SubtitleSyncActions has to connect it again.
        QObject::connect(actions.get(), &SubtitleSyncActions::notice,
                         [this](const SyncActionNotice& notice, const QString&) { notices.push_back(notice); });
        // The look for the tools runs in the background. Waiting for its answer gives each test a
        // settled "not present" instead of an unknown state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return actions->ffmpegPresent().has_value(); }, 10000));
        EXPECT_EQ(actions->ffmpegPresent(), std::optional(false));
    }
    // The order matters: `actions` holds plain pointers to the batch and the lane, so it goes
    // first. Pool work may still use the lane, the audit log and the database, so the pool is
    // drained before those are taken down, and the database is closed last.
    void TearDown() override {
        actions.reset();
        batch.reset();
        pool.waitForDone();
        lane.reset();
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    SubtitleSyncBatchServices batchServices(const FfmpegLocator& tools) {
        SubtitleSyncBatchServices made;
        made.database = [this]() -> LibraryDatabase& { return *database; };
        made.verdictFolder = dir.filePath(u"appdata/verdicts"_s);
        made.tools = tools;
        // Library change messages have no listener here and are dropped.
        made.notify = [](const QString&, const QVariantMap&) {};
        return made;
    }
    // Writes both files of an episode and describes them, without a database row. For id 1 the
    // title is "Show S01E01" and the video "E1.mkv", whose content is no real video.
    SubtitleSyncItem item(const QString& name, qint64 id, const QByteArray& text = kActionSrt) {
        SubtitleSyncItem made;
        made.id = id;
        made.title = u"Show S01E%1"_s.arg(id, 2, 10, QLatin1Char('0'));
        made.showName = u"Show"_s;
        made.season = 1;
        made.subtitlePath = test::writeFile(dir.filePath(u"Show/Season 01"_s), name, text);
        made.subtitleFileName = name;
        made.videoPath = test::writeFile(dir.filePath(u"Show/Season 01"_s), u"E%1.mkv"_s.arg(id), "video bytes");
        return made;
    }
    // The same as an episode of the library, as the batch measures rows.
    SubtitleSyncItem libraryItem(const QString& name, qint64 number) {
        // The batch works on library rows, so the item is saved as an episode with the same two
        // paths. The id passed to item() only names the video and title; it is replaced below.
        SubtitleSyncItem made = item(name, number);
        LibraryEpisode episode;
        episode.filePath = made.videoPath;
        episode.fileName = QFileInfo(made.videoPath).fileName();
        episode.extension = u"mkv"_s;
        episode.showName = u"Show"_s;
        episode.season = 1;
        episode.episode = static_cast<int>(number);
        episode.hasSubtitle = true;
        episode.subtitlePath = made.subtitlePath;
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        // The save fills in the row's id, so this has to come after it.
        made.id = episode.id;
        return made;
    }
    // A verdict kept by an earlier session, read back into the actions.
    void keepVerdict(const SubtitleSyncItem& of, double offset, const QString& measuredOn = {}) {
        // Only writes to the verdict folder. An existing SubtitleSyncActions knows nothing of the
        // verdict until loadPersistedResults reads it.
        AudioSyncResult result;
        result.videoPath = of.videoPath;
        result.subtitlePath = measuredOn.isEmpty() ? of.subtitlePath : measuredOn;
        result.suggestedOffset = offset;
        result.confidence = 0.9;
        result.matchedPairs = 30;
        result.totalCues = 40;
        ASSERT_TRUE(SyncResultStore(dir.filePath(u"appdata/verdicts"_s)).saveSyncResult(result));
    }
    void loadKept(const std::vector<SubtitleSyncItem>& items) {
        // Loading happens in the background, so the helper waits until each item has a result. An
        // item without a kept verdict would make it time out.
        actions->loadPersistedResults(items);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(items.begin(), items.end(),
                                   [&](const SubtitleSyncItem& i) { return actions->resultFor(i) != nullptr; });
            },
            10000));
    }
    // `count` is the total since the test began, not the number still to come. A failed ASSERT
    // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE before they index
    // into `notices`.
    void awaitNotices(std::size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() >= count; }, 20000));
    }
    int entriesFor(const QString& subtitle) {
        auto rows = database->run([&](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE target_path = ?", {subtitle});
        });
        // A failed read gives -1, which cannot be mistaken for "no entries".
        return rows ? static_cast<int>(rows->size()) : -1;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed after
    // everything that keeps files in it.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    QThreadPool pool;
    ProcessingCenter center{QString()};
    std::unique_ptr<SubtitleOffsetLane> lane;
    std::unique_ptr<SubtitleSyncBatch> batch;
    // Kept as a member so that a test can change single services and build another
    // SubtitleSyncActions from them.
    SubtitleSyncServices services;
    std::unique_ptr<SubtitleSyncActions> actions;
    std::vector<SyncActionNotice> notices;
};

TEST_F(SubtitleSyncActionsTest, AFixWritesTheKeptVerdictOnceAndDropsIt) {
    const SubtitleSyncItem e1 = item(u"E01.en.srt"_s, 1);
    keepVerdict(e1, 2.0);
    loadKept({e1});
    EXPECT_TRUE(actions->needsAdjustment(e1));

    // No refusal: the verdict was measured on the very file the item names.
    ASSERT_FALSE(actions->refuseStaleFix(e1, *actions->resultFor(e1)));
    EXPECT_FALSE(actions->applying());
    actions->applyFix(e1);
    // The screen's apply buttons wait while the offset is written.
    EXPECT_TRUE(actions->applying());
    // The notice can only come once the event loop runs, which is why applying() could be checked
    // as true just before.
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));
    EXPECT_FALSE(actions->applying());

    EXPECT_EQ(notices[0].title, u"Subtitle offset applied"_s);
    EXPECT_EQ(test::readFile(e1.subtitlePath), kActionSrtLater);
    EXPECT_EQ(entriesFor(e1.subtitlePath), 1);
    EXPECT_EQ(actions->resultFor(e1), nullptr);
    EXPECT_TRUE(actions->needsAttention(e1));  // not analysed any more
    // Nothing is left to write: a second press changes nothing.
    actions->applyFix(e1);
    // Gives a wrongly started second write time to show itself. Applied twice, the cue would begin
    // at 14 seconds instead of 12.
    QTest::qWait(100);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(test::readFile(e1.subtitlePath), kActionSrtLater);
}

TEST_F(SubtitleSyncActionsTest, AVerdictOfAnotherSubtitleFileIsNeverWritten) {
    // Linux tells "Show.en.srt" and "show.en.srt" apart: the verdict was
    // measured on the first, and the item's row now names the second.
    const SubtitleSyncItem measured = item(u"Show.en.srt"_s, 1);
    keepVerdict(measured, 2.0);
    loadKept({measured});
    SubtitleSyncItem now = measured;
    now.subtitleFileName = u"show.en.srt"_s;
    now.subtitlePath = test::writeFile(dir.filePath(u"Show/Season 01"_s), now.subtitleFileName, kActionSrt);
    // resultFor still finds the verdict after the subtitle's name changed; currentResultFor also
    // asks whether it was measured on the file named now, and gives nothing.
    ASSERT_NE(actions->resultFor(now), nullptr);
    EXPECT_EQ(actions->currentResultFor(now), nullptr);

    // The refusal is returned to the caller and not sent as a notice. It also drops the verdict,
    // as the check for nullptr below shows.
    const std::optional<SyncActionNotice> refused = actions->refuseStaleFix(now, *actions->resultFor(now));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, u"Analyze this subtitle again"_s);
    EXPECT_TRUE(refused->text->contains(u"\"Show S01E01\""_s));
    EXPECT_EQ(actions->resultFor(now), nullptr);
    // With the verdict gone applyFix does nothing and says nothing, so the first notice is the
    // summary of applyAll, which counts the item as skipped.
    actions->applyFix(now);
    actions->applyAll({now});
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));
    EXPECT_EQ(notices[0].title,
              u"Applied 0 fixes · 1 skipped because the subtitle changed since it was analyzed (analyze it again)"_s);
    EXPECT_EQ(test::readFile(now.subtitlePath), kActionSrt);
    EXPECT_EQ(test::readFile(measured.subtitlePath), kActionSrt);
    EXPECT_EQ(entriesFor(now.subtitlePath), 0);
    EXPECT_EQ(entriesFor(measured.subtitlePath), 0);
}

// A group shift needs no verdict: none is kept here. The three files cover the three outcomes:
// shifted, a format that cannot be shifted, and a file without timed lines.
TEST_F(SubtitleSyncActionsTest, AGroupShiftCountsFilesThatCannotBeShifted) {
    const SubtitleSyncItem plain = item(u"E01.en.srt"_s, 1);
    const SubtitleSyncItem picture = item(u"E02.en.sub"_s, 2, "{100}{200}Hello\n");
    const SubtitleSyncItem empty = item(u"E03.en.srt"_s, 3, "");
    actions->shiftGroup({plain, picture, empty}, u"Show · Season 01"_s, -2.0);
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));

    // The counts add up to the group: 1 shifted, 1 refused for its format, 1 empty. One shifted
    // file is enough for the success level here.
    EXPECT_EQ(notices[0], (SyncActionNotice{SyncNoticeLevel::success, u"Group shifted"_s,
                                            u"Shifted 1 of 3 by -2.0 s. 1 could not be shifted (format). 1 had no "
                                            "timed lines to shift, so they were left as they were."_s,
                                            SyncNoticeLink::none}));
    // A negative shift moves cues earlier: 10 seconds minus 2.0 gives 8.
    EXPECT_EQ(test::readFile(plain.subtitlePath), "1\n00:00:08,000 --> 00:00:09,000\nHello there\n");
    EXPECT_EQ(entriesFor(plain.subtitlePath), 1);
    EXPECT_EQ(entriesFor(picture.subtitlePath), 0);
}

TEST_F(SubtitleSyncActionsTest, ApplyAllWritesOnlyCandidatesAndSkipsAVerdictOfAReplacedFile) {
    const SubtitleSyncItem e1 = item(u"E01.en.srt"_s, 1);
    const SubtitleSyncItem e2 = item(u"E02.en.srt"_s, 2);
    const SubtitleSyncItem small = item(u"E03.en.srt"_s, 3);
    keepVerdict(e1, 2.0);
    keepVerdict(e2, 2.0);
    // An offset of 0.3 seconds is too small to be offered as a fix, so this item is missing from
    // the two candidates.
    keepVerdict(small, 0.3);
    loadKept({e1, e2, small});
    const std::vector<SubtitleSyncItem> candidates = actions->fixCandidates({e1, e2, small});
    ASSERT_EQ(candidates.size(), 2u);

    // Before its turn, E02's row names another subtitle file.
    SubtitleSyncItem renamed = candidates[1];
    // The verdict was measured on E02.en.srt and the item now names E02.fr.srt. Neither file may
    // be written, since the offset says nothing about the French one.
    renamed.subtitlePath = test::writeFile(dir.filePath(u"Show/Season 01"_s), u"E02.fr.srt"_s, kActionSrt);
    actions->applyAll({candidates[0], renamed});
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));

    EXPECT_EQ(notices[0].title,
              u"Applied 1 fix · 1 skipped because the subtitle changed since it was analyzed (analyze it again)"_s);
    // A skipped file lowers the level to information, although one fix was written.
    EXPECT_EQ(notices[0].level, SyncNoticeLevel::information);
    EXPECT_EQ(test::readFile(e1.subtitlePath), kActionSrtLater);
    EXPECT_EQ(test::readFile(e2.subtitlePath), kActionSrt);
    EXPECT_EQ(test::readFile(renamed.subtitlePath), kActionSrt);
    EXPECT_EQ(test::readFile(small.subtitlePath), kActionSrt);
    // The job can still be found after its end, and a skipped item does not make it fail.
    const std::optional<ProcessingJob> job = center.findProcessingJob(u"subtitle_sync_apply_all"_s);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->state, ProcessingState::Done);
    EXPECT_EQ(job->step, u"done"_s);
}

TEST_F(SubtitleSyncActionsTest, AnalyzeAllWithoutFfmpegEndsWithEveryItemNeedingAttention) {
    const SubtitleSyncItem e1 = libraryItem(u"E01.en.srt"_s, 1);
    const SubtitleSyncItem e2 = libraryItem(u"E02.en.srt"_s, 2);
    // An offset of 0.2 seconds counts as in sync, so the item needs no attention at first. The new
    // run has to replace this verdict, not keep it.
    keepVerdict(e1, 0.2);
    loadKept({e1});
    EXPECT_FALSE(actions->needsAttention(e1));

    // The library's batch runs it; a second start while it goes is ignored.
    actions->analyzeAll({e1, e2});
    // The total is set inside the call, before any background work reports back. Had the second
    // start been taken, the total would have become 1.
    EXPECT_EQ(actions->batchTotal(), 2);
    actions->analyzeAll({e1});
    EXPECT_EQ(actions->batchTotal(), 2);
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));

    // Items without a measurement count as analyzed but not as needing adjustment; needsAttention
    // is what brings them up.
    EXPECT_EQ(notices[0].title, u"Analyzed 2 items — 0 need sync adjustment"_s);
    EXPECT_EQ(actions->batchTotal(), 0);
    for (const SubtitleSyncItem& each : {e1, e2}) {
        ASSERT_NE(actions->resultFor(each), nullptr);
        EXPECT_EQ(actions->resultFor(each)->note, std::optional(u"FFmpeg not available"_s));
        EXPECT_TRUE(actions->needsAttention(each));
        EXPECT_FALSE(actions->isAnalyzing(each));
    }
}

TEST_F(SubtitleSyncActionsTest, AnAnalyzeAllStoppedBeforeItMeasuredAnythingTellsNothing) {
    const SubtitleSyncItem e1 = libraryItem(u"E01.en.srt"_s, 1);
    const SubtitleSyncItem e2 = libraryItem(u"E02.en.srt"_s, 2);
    // Background work is paused: the batch waits at its start and is stopped there.
    BackgroundWorkGate gate;
    gate.setPaused(true);
    SubtitleSyncBatchServices held = batchServices(FfmpegLocator(dir.filePath(u"no-tools"_s), QString()));
    held.gate = &gate;
    // The old actions point to the old batch, so they go before the batch is replaced.
    actions.reset();
    batch = std::make_unique<SubtitleSyncBatch>(held);
    services.batch = batch.get();
    actions = std::make_unique<SubtitleSyncActions>(services);
    QObject::connect(actions.get(), &SubtitleSyncActions::notice,
                     [this](const SyncActionNotice& notice, const QString&) { notices.push_back(notice); });

    actions->analyzeAll({e1, e2});
    ASSERT_EQ(actions->batchTotal(), 2);
    actions->stopAnalyzeAll();
    // Two states have to settle: the batch stops running, and the actions hear of it and clear
    // their total.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->state()->running && actions->batchTotal() == 0; }, 10000));
    // Delivers what is still queued, so that the empty list below means no notice was sent rather
    // than not yet delivered.
    QCoreApplication::processEvents();

    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(notices.empty()) << notices.front().title.toStdString();
    EXPECT_EQ(batch->state()->done, 0);
    actions.reset();
    batch.reset();  // before the gate it waited on
}

// Tools that log each run and hold a video's runs until its gate file exists.
QString gatedTools(const QString& folder) {
    // For E1.mkv the script logs "start E1.mkv", sleeps until the file "gate-E1.mkv" exists, logs
    // "end E1.mkv" and fails with exit code 1. A gate stays open once written, so later runs for
    // the same video pass straight through.
    const QByteArray script = "#!/bin/sh\n"
                              "for arg in \"$@\"; do case \"$arg\" in *.mkv) name=$(basename \"$arg\");; esac; done\n"
                              "echo \"start $name\" >> '" + QFile::encodeName(folder) + "/log'\n"
                              "while [ ! -e '" + QFile::encodeName(folder) + "/gate-'\"$name\" ]; do sleep 0.02; done\n"
                              "echo \"end $name\" >> '" + QFile::encodeName(folder) + "/log'\n"
                              "exit 1\n";
    for (const QString& name : {u"ffmpeg"_s, u"ffprobe"_s}) {
        // Both tools share the script and go into the "ffmpeg" folder below the one handed to
        // FfmpegLocator.
        const QString tool = test::writeFile(folder + u"/ffmpeg"_s, name, script);
        // A written file is not executable by itself; without this the tools could not be run.
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    }
    return folder;
}

QStringList toolLog(const QString& folder) {
    QFile log(folder + u"/log"_s);
    // Before the first tool run there is no log, and the empty list lets a waiting test simply ask
    // again.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(SubtitleSyncActionsTest, AThirdSingleAnalyzeWaitsForOneOfTheTwoMeasurementsToEnd) {
    const SubtitleSyncItem e1 = libraryItem(u"E01.en.srt"_s, 1);
    const SubtitleSyncItem e2 = libraryItem(u"E02.en.srt"_s, 2);
    const SubtitleSyncItem e3 = libraryItem(u"E03.en.srt"_s, 3);
    const QString tools = gatedTools(dir.filePath(u"gated"_s));
    services.tools = FfmpegLocator(tools, QString());
    // Declared before `measuring`, which points to it, and so destroyed after it.
    SubtitleSyncBatch gatedBatch(batchServices(services.tools));
    services.batch = &gatedBatch;
    SubtitleSyncActions measuring(services);

    // Whichever two get the slots first hold them until their gates open.
    for (const SubtitleSyncItem& each : {e1, e2, e3}) measuring.analyze(each);
    QStringList started;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            started.clear();
            for (const QString& line : toolLog(tools)) {
                // One video may be logged by several tool runs, so names are counted once. mid(6)
                // cuts "start ", leaving "E1.mkv".
                if (line.startsWith(u"start "_s) && !started.contains(line.mid(6))) started << line.mid(6);
            }
            return started.size() >= 2;
        },
        20000));
    QStringList videos{u"E1.mkv"_s, u"E2.mkv"_s, u"E3.mkv"_s};
    const QString first = started[0];
    const QString second = started[1];
    videos.removeAll(first);
    videos.removeAll(second);
    const QString third = videos.front();
    // Opens the gates of the first and the third but leaves the second closed. The second keeps
    // its slot, so the third can finish only in the slot the first gives back.
    test::writeFile(tools, u"gate-"_s + first);
    test::writeFile(tools, u"gate-"_s + third);
    const auto measured = [&](const QString& video) {
        for (const SubtitleSyncItem& each : {e1, e2, e3}) {
            if (QFileInfo(each.videoPath).fileName() == video) return measuring.resultFor(each) != nullptr;
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return measured(first) && measured(third); }, 20000));
    test::writeFile(tools, u"gate-"_s + second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return measured(second); }, 20000));

    // The third began only once the first had ended.
    const QStringList log = toolLog(tools);
    // Log lines are in the order they were written, so a higher index means later. A third that
    // never started would give -1 and fail the check.
    EXPECT_GT(log.indexOf(u"start "_s + third), log.indexOf(u"end "_s + first)) << log.join(u" | "_s).toStdString();
    for (const SubtitleSyncItem& each : {e1, e2, e3}) {
        ASSERT_NE(measuring.resultFor(each), nullptr);
        // The tools fail with exit code 1, and each item still ends with a verdict that carries a
        // note instead of staying unanswered.
        EXPECT_EQ(measuring.resultFor(each)->note, std::optional(QString::fromLatin1(kSyncNoSpeech)));
    }
}

TEST_F(SubtitleSyncActionsTest, ASingleAnalyzeOfAVanishedSubtitleClearsItFromTheLibraryRow) {
    const SubtitleSyncItem e1 = libraryItem(u"E01.en.srt"_s, 1);
    const QString tools = gatedTools(dir.filePath(u"gated"_s));
    services.tools = FfmpegLocator(tools, QString());
    // Like `measuring` below it, this lives only as long as the test, and it is declared first
    // because `measuring` points to it.
    SubtitleSyncBatch toolBatch(batchServices(services.tools));
    services.batch = &toolBatch;
    SubtitleSyncActions measuring(services);
    keepVerdict(e1, 2.0);
    // loadKept would read the verdict into the fixture's `actions`; this test needs it in
    // `measuring`.
    measuring.loadPersistedResults({e1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return measuring.resultFor(e1) != nullptr; }, 10000));
    ASSERT_TRUE(QFile::remove(e1.subtitlePath));

    measuring.analyze(e1);
    // No gate file is written in this test, so a tool run on the video would hang in its loop. The
    // analysis ends because the missing subtitle is noticed without one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !measuring.isAnalyzing(e1); }, 20000));
    // The kept verdict goes too, since the file it was measured on no longer exists.
    EXPECT_EQ(measuring.resultFor(e1), nullptr);
    auto row = database->run([&](DbSession& session) {
        return selectWhere<LibraryEpisodes>(session, "WHERE id = ?", {e1.id});
    });
    ASSERT_TRUE(row);
    // The episode itself stays in the library; only its subtitle fields are cleared.
    ASSERT_EQ(row->size(), 1u);
    EXPECT_FALSE(row->front().hasSubtitle);
    EXPECT_FALSE(row->front().subtitlePath.has_value());
}

TEST_F(SubtitleSyncActionsTest, DownloadingFfmpegSaysWhatCameOfItAndLooksForTheToolsAgain) {
    // The fixture's services carry no installer, so there is nothing to offer.
    EXPECT_FALSE(actions->canInstallFfmpeg());
    bool online = false;
    bool busyElsewhere = false;
    // Atomic because the installer runs on a pool thread while the test reads the count.
    std::atomic<int> installs{0};
    std::optional<QString> failure = u"connection refused: The connection failed"_s;
    // Holds the second, successful install until the test has looked at the running state. The
    // first one fails before it reaches the wait.
    std::promise<void> release;
    const std::shared_future<void> mayFinish = release.get_future().share();
    services.ffmpegInstaller.onlineModeOn = [&] { return online; };
    services.ffmpegInstaller.busy = [&] { return busyElsewhere; };
    services.ffmpegInstaller.install = [&](const std::function<void(const QString&)>& status) {
        ++installs;
        status(u"downloading and verifying…"_s);
        if (failure) return FfmpegInstallOutcome{false, failure};
        mayFinish.wait_for(std::chrono::seconds(20));  // bounded: a failed test never hangs
        // Installed where the program's own tools are looked for.
        for (const QString& name : {u"ffmpeg"_s, u"ffprobe"_s}) {
            // This is the folder the locator in `services.tools` searches, so the next look finds
            // both tools.
            const QString tool = test::writeFile(dir.filePath(u"no-tools/ffmpeg"_s), name, "#!/bin/sh\n");
            QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        }
        return FfmpegInstallOutcome{true, std::nullopt};
    };
    SubtitleSyncActions installing(services);
    std::vector<std::optional<bool>> presentWhenSaid;
    QObject::connect(&installing, &SubtitleSyncActions::notice, [&](const SyncActionNotice& notice, const QString&) {
        notices.push_back(notice);
        // Records what ffmpegPresent() said at the moment of each notice, at the same index as in
        // `notices`. Asking after the wait could not show which came first.
        presentWhenSaid.push_back(installing.ffmpegPresent());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return installing.ffmpegPresent().has_value(); }, 10000));
    ASSERT_TRUE(installing.canInstallFfmpeg());

    // Offline nothing is asked.
    installing.installFfmpeg();
    // The refusal is sent inside the call itself, so no waiting is needed.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, u"Offline mode is on"_s);
    EXPECT_EQ(installs, 0);
    EXPECT_FALSE(installing.installingFfmpeg());
    // Without the switch it counts as off.
    SubtitleSyncServices withoutSwitch = services;
    withoutSwitch.ffmpegInstaller.onlineModeOn = nullptr;
    // The switch is on from here, so the refusal below can only come from the missing function in
    // `withoutSwitch`.
    online = true;
    SubtitleSyncActions unknown(withoutSwitch);
    std::vector<QString> unknownSaid;
    QObject::connect(&unknown, &SubtitleSyncActions::notice,
                     [&](const SyncActionNotice& notice, const QString&) { unknownSaid.push_back(notice.title); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return unknown.canInstallFfmpeg(); }, 10000));
    unknown.installFfmpeg();
    EXPECT_EQ(unknownSaid, std::vector{u"Offline mode is on"_s});
    EXPECT_EQ(installs, 0);

    online = true;
    installing.installFfmpeg();
    EXPECT_TRUE(installing.installingFfmpeg());
    ASSERT_NO_FATAL_FAILURE(awaitNotices(2));
    // The installer's raw "connection refused" text is replaced by words for the user.
    EXPECT_EQ(notices[1], (SyncActionNotice{SyncNoticeLevel::error, u"FFmpeg download failed"_s,
                                            u"Could not install FFmpeg — couldn't reach the server. Check your "
                                            "internet connection and firewall settings, then try again."_s,
                                            SyncNoticeLink::none}));
    // The failed attempt has to leave the state free, or the next press would be ignored.
    EXPECT_FALSE(installing.installingFfmpeg());
    EXPECT_EQ(installing.ffmpegPresent(), std::optional(false));

    // While it runs the installer's words show, and a second press does nothing.
    failure.reset();
    installing.installFfmpeg();
    // The installer reports its status from the pool thread, so the words arrive through the event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return installing.ffmpegInstallStatus() == u"downloading and verifying…"_s; }, 10000));
    installing.installFfmpeg();
    // Set while this screen's own install still runs: the end of that install must be told all the
    // same.
    busyElsewhere = true;
    release.set_value();
    ASSERT_NO_FATAL_FAILURE(awaitNotices(3));
    EXPECT_EQ(notices[2].title, u"FFmpeg installed"_s);
    EXPECT_EQ(notices[2].text, std::optional(u"You can now analyze subtitle timing."_s));
    EXPECT_EQ(presentWhenSaid[2], std::optional(true)) << "the tools were looked for before it was said";
    // One failed and one successful run; the press during the second did not start a third.
    EXPECT_EQ(installs, 2);

    // An install another screen started: nothing here.
    installing.installFfmpeg();
    EXPECT_FALSE(installing.installingFfmpeg());
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(notices.size(), 3u);
}

// The program's one install state as the tools area publishes it: each change
// told on the test's thread, after the call that made it.
struct PublishedInstall {
    FfmpegInstallProgress state;
    std::vector<std::function<void()>> listeners;
    void publish(const FfmpegInstallProgress& next) {
        // Queued to the application object's thread, so `state` and `listeners` are touched there
        // even when the installer publishes from a pool thread. `next` is copied, but `this` is
        // not: the object has to outlive the queued calls.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, next] {
                state = next;
                for (const auto& heard : listeners) heard();
            },
            Qt::QueuedConnection);
    }
};

TEST_F(SubtitleSyncActionsTest, AnInstallStartedAnywhereShowsItsProgressAndItsEndHere) {
    PublishedInstall published;
    // The install is already under way before the actions are built, so they must take its state
    // from the start and not wait for a change.
    published.state = {true, u"downloading and verifying…"_s, std::nullopt};
    std::atomic<int> installs{0};
    services.ffmpegInstaller.onlineModeOn = [] { return true; };
    services.ffmpegInstaller.busy = [&] { return published.state.busy; };
    services.ffmpegInstaller.install = [&](const std::function<void(const QString&)>& status) {
        ++installs;
        published.publish({true, u"downloading and verifying…"_s, std::nullopt});
        status(u"downloading and verifying…"_s);
        // The end is reported twice, here and by the return value below. Only one notice may come
        // of it.
        published.publish({false, QString(), u"connection refused: The connection failed"_s});
        return FfmpegInstallOutcome{false, u"connection refused: The connection failed"_s};
    };
    services.ffmpegInstaller.state = [&] { return published.state; };
    // The listener is kept and called after each change; the receiver object passed along is not
    // used here.
    services.ffmpegInstaller.follow = [&](QObject*, std::function<void()> changed) {
        published.listeners.push_back(std::move(changed));
    };
    SubtitleSyncActions following(services);
    std::vector<std::optional<bool>> presentWhenSaid;
    QObject::connect(&following, &SubtitleSyncActions::notice, [&](const SyncActionNotice& notice, const QString&) {
        notices.push_back(notice);
        presentWhenSaid.push_back(following.ffmpegPresent());
    });

    // Started elsewhere before this screen opened: shown at once, and followed.
    EXPECT_TRUE(following.installingFfmpeg());
    EXPECT_EQ(following.ffmpegInstallStatus(), u"downloading and verifying…"_s);
    published.publish({true, u"unpacking…"_s, std::nullopt});
    ASSERT_TRUE(QTest::qWaitFor([&] { return following.ffmpegInstallStatus() == u"unpacking…"_s; }, 10000));
    following.installFfmpeg();
    EXPECT_EQ(installs, 0) << "one install at a time";

    // Its end: the tools are looked for, then it is said.
    for (const QString& name : {u"ffmpeg"_s, u"ffprobe"_s}) {
        // The tools are put in place before the end is published, so the look that follows finds
        // them.
        const QString tool = test::writeFile(dir.filePath(u"no-tools/ffmpeg"_s), name, "#!/bin/sh\n");
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    }
    published.publish({false, u"installed"_s, std::nullopt});
    ASSERT_NO_FATAL_FAILURE(awaitNotices(1));
    EXPECT_EQ(notices[0].title, u"FFmpeg installed"_s);
    EXPECT_EQ(presentWhenSaid[0], std::optional(true));
    EXPECT_FALSE(following.installingFfmpeg());

    // This screen's own install ends once, as published.
    following.installFfmpeg();
    ASSERT_NO_FATAL_FAILURE(awaitNotices(2));
    EXPECT_EQ(notices[1].title, u"FFmpeg download failed"_s);
    EXPECT_FALSE(following.installingFfmpeg());
    // Leaves time for a second notice to arrive, in case the published end and the returned one
    // were both told.
    QTest::qWait(200);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(notices.size(), 2u) << "its end is said once";
}

}  // namespace
}  // namespace vlx
