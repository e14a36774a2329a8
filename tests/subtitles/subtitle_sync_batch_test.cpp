// The library's subtitle sync batch over a real encrypted database: kept
// onsets beside each video stand in for the decode where the rule under test
// is the batch's own, and one generated clip of espeak-ng speech is measured
// through the real ffmpeg for the post-index job.
#include "app/subtitles/sync/batch/subtitle_sync_batch.h"

#include "app/core/processing_center.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/sync/batch/subtitle_sync_job.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles/spoken_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// 30 cues; the speech starts `shift` seconds after each of them.
QByteArray srtShiftedFrom(std::vector<double>& onsets, double shift) {
    QByteArray srt;
    // The caller's vector is emptied first, so it ends with one onset per cue whatever it held
    // before.
    onsets.clear();
    for (int i = 0; i < 30; ++i) {
        // Gaps between cues are uneven on purpose of the arithmetic: the first four start at 5.0,
        // 11.0, 17.0 and 20.9 seconds. The smallest gap is 3.9 seconds and each cue lasts 1.5, so
        // cues never overlap.
        const double cue = 5.0 + i * 5.3 + (i % 3) * 0.7;
        onsets.push_back(cue + shift);
        srt += QStringLiteral("%1\n%2 --> %3\nLine %1\n\n")
                   .arg(i + 1)
                   .arg(formatSrtTime(std::llround(cue * 1000)), formatSrtTime(std::llround(cue * 1000) + 1500))
                   .toUtf8();
    }
    return srt;
}

// One recorded call to the batch's notify service, kept so that a test can check the event name
// and the summary text.
struct Notice {
    QString event;
    QVariantMap details;
};

// Each test gets its own folder, database and batch. The batch reaches the outside only through
// the services built in SetUp, so a test can step in at a database look-up or read back what was
// announced.
class SubtitleSyncBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        SubtitleSyncBatchServices services;
        // The hook is taken out under the lock but called after the lock is released. A hook that
        // starts a batch can lead back into this function, and a second lock of the same
        // std::mutex on one thread would deadlock. The exchange also empties the hook, so it runs
        // once.
        services.database = [this]() -> LibraryDatabase& {
            std::function<void()> once;
            {
                const std::lock_guard lock(hookMutex);
                once = std::exchange(onNextDatabaseUse, nullptr);
            }
            if (once) once();
            return *database;
        };
        services.verdictFolder = syncResultFolderIn(dir.filePath(u"appdata"_s));
        services.tools = FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"));
        // Notices may arrive on another thread than the test's, so the list is written here and
        // emptied in takeNotices under the same mutex.
        services.notify = [this](const QString& event, const QVariantMap& details) {
            const std::lock_guard lock(noticeMutex);
            notices.push_back({event, details});
        };
        batch = std::make_unique<SubtitleSyncBatch>(std::move(services));
    }
    void TearDown() override {
        // The batch goes before the database is closed, because its services capture this fixture
        // and hand out `database` on request.
        batch.reset();
        (void)closeLibraryDatabase(database);
    }

    // An episode whose video has kept onsets `shift` seconds after its cues.
    LibraryEpisode saveEpisode(const QString& name, double shift) {
        LibraryEpisode row;
        // The video is a few bytes of text with no audio in it, so a measurement of this row has
        // to come from the onsets saved below.
        row.filePath = test::writeFile(dir.path(), name + u".mkv"_s, "the video");
        row.fileName = name + u".mkv"_s;
        row.extension = u".mkv"_s;
        row.showName = u"Show"_s;
        std::vector<double> onsets;
        row.subtitlePath = test::writeFile(dir.path(), name + u".en.srt"_s, srtShiftedFrom(onsets, shift));
        row.hasSubtitle = true;
        row.subtitleLanguage = u"en"_s;
        SubtitleSpeechCache::save(row.filePath, onsets);
        // Proves that the speech cache accepts the entry for this file. Without the check, a cache
        // miss would show up later as a puzzling wrong offset or missing result.
        EXPECT_TRUE(SubtitleSpeechCache::load(row.filePath).has_value());
        // Callers address the row by row.id, which nothing else here fills in, so the row must be
        // saved before it is returned.
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row;
    }

    LibraryEpisode reread(qint64 id) const {
        auto rows = database->run([&](DbSession& s) { return selectWhere<LibraryEpisodes>(s, "WHERE id = ?", {id}); });
        EXPECT_TRUE(rows && rows->size() == 1);
        // A failed read or an empty result gives a default episode, so the test carries on with a
        // recorded failure instead of reading the front of an empty list.
        return rows && !rows->empty() ? rows->front() : LibraryEpisode{};
    }

    std::vector<Notice> takeNotices() {
        const std::lock_guard lock(noticeMutex);
        // Taking the notices also empties the list, so the next call sees just what was sent since
        // this one.
        return std::exchange(notices, {});
    }

    // Declared first and so destroyed last, after the members that work with files inside the
    // folder.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SubtitleSyncBatch> batch;
    // Run once by the batch's next look at the database, on the thread looking.
    std::mutex hookMutex;
    // Guarded by hookMutex. Set it immediately before the call it should interrupt, since
    // whichever database look-up comes next uses it up.
    std::function<void()> onNextDatabaseUse;
    std::mutex noticeMutex;
    std::vector<Notice> notices;
};

TEST_F(SubtitleSyncBatchTest, BatchCountsTheFilesThatNeedSyncIncludingEarlierResults) {
    std::vector<SyncBatchItem> items;
    for (int i = 0; i < 5; ++i) {
        // Episodes 0 and 1 have speech 2 seconds after their cues and episodes 2 to 4 are in step,
        // which is where the "2 need a sync adjustment" below comes from.
        const LibraryEpisode row = saveEpisode(u"Show.E%1"_s.arg(i), i < 2 ? 2.0 : 0.0);
        items.push_back({SyncBatchKind::episode, row.id, row.fileName});
    }
    // Nothing to do sends nothing.
    EXPECT_FALSE(batch->start({}, true).started);
    EXPECT_FALSE(batch->state()->startedAt.has_value());
    EXPECT_TRUE(takeNotices().empty());

    // The state is read after the future has finished; the done count and the result map are still
    // changing while the batch runs.
    batch->start(items, true).finished.waitForFinished();
    const SharedSyncBatchState state = batch->state();
    EXPECT_FALSE(state->running);
    EXPECT_EQ(state->done, 5);
    EXPECT_EQ(state->total, 5);
    EXPECT_TRUE(state->inFlightKeys.isEmpty());
    EXPECT_TRUE(state->finishedAt.has_value());
    ASSERT_EQ(state->results.size(), 5);
    // The suggested offset is what must be added to the cues: speech 2 seconds late gives plus
    // 2.0.
    EXPECT_DOUBLE_EQ(state->results.value(items[0].key())->suggestedOffset, 2.0);
    EXPECT_FALSE(state->results.value(items[4].key())->needsSync());
    std::vector<Notice> sent = takeNotices();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].event, u"backgroundJobFinished"_s);
    EXPECT_EQ(sent[0].details.value(u"title"_s).toString(), u"Subtitle audio sync finished"_s);
    EXPECT_EQ(sent[0].details.value(u"summary"_s).toString(), u"5 analyzed, 2 need a sync adjustment"_s);

    // Not fresh: the earlier results stay and count, the item answers from its kept verdict.
    batch->start({items[4]}, false).finished.waitForFinished();
    EXPECT_EQ(batch->state()->results.size(), 5);
    // An empty debug log is how the test tells a verdict read back from the store from one just
    // measured; the fresh run further down expects the opposite.
    EXPECT_TRUE(batch->state()->results.value(items[4].key())->debugLog.isEmpty());
    sent = takeNotices();
    ASSERT_EQ(sent.size(), 1u);
    // The two numbers have different scopes. "Analyzed" counts the one item of this run, while
    // "need" counts all results held, so episodes 0 and 1 from the first run are still in it.
    EXPECT_EQ(sent[0].details.value(u"summary"_s).toString(), u"1 analyzed, 2 need a sync adjustment"_s);

    // Fresh: earlier results go and every item is measured again.
    batch->start({items[3], items[4]}, true).finished.waitForFinished();
    EXPECT_EQ(batch->state()->results.size(), 2);
    EXPECT_FALSE(batch->state()->results.value(items[4].key())->debugLog.isEmpty());
    sent = takeNotices();
    ASSERT_EQ(sent.size(), 1u);
    // Episodes 3 and 4 are both in step and the two shifted results are gone, so the summary
    // changes to its "all in sync" wording.
    EXPECT_EQ(sent[0].details.value(u"summary"_s).toString(), u"2 files analyzed, all in sync"_s);
}

TEST_F(SubtitleSyncBatchTest, VanishedSubtitleLeavesTheRowAndTheResults) {
    const LibraryEpisode kept = saveEpisode(u"Show.E1"_s, 2.0);
    const LibraryEpisode gone = saveEpisode(u"Show.E2"_s, 2.0);
    const std::vector<SyncBatchItem> items{{SyncBatchKind::episode, kept.id, kept.fileName},
                                           {SyncBatchKind::episode, gone.id, gone.fileName}};
    batch->start(items, true).finished.waitForFinished();
    ASSERT_EQ(batch->state()->results.size(), 2);

    // The file disappears while the database row still points at it, so the batch itself has to
    // find out during the next run.
    ASSERT_TRUE(QFile::remove(*gone.subtitlePath));
    batch->start(items, true).finished.waitForFinished();
    EXPECT_TRUE(batch->state()->results.contains(items[0].key()));
    // The first run did leave a result under this key, so its absence shows that the vanished
    // file's old result was not carried over.
    EXPECT_FALSE(batch->state()->results.contains(items[1].key()));
    const LibraryEpisode after = reread(gone.id);
    // The flag, the path and the language are cleared together; a row that kept one of them would
    // still claim a subtitle.
    EXPECT_FALSE(after.hasSubtitle);
    EXPECT_FALSE(after.subtitlePath.has_value());
    EXPECT_FALSE(after.subtitleLanguage.has_value());
    EXPECT_TRUE(reread(kept.id).subtitlePath.has_value());
    // A row without a subtitle gives no result at all.
    const auto single = batch->syncLibraryItem(SyncBatchKind::episode, gone.id, true);
    // Two layers are checked. The outer value says the call did not fail, and the empty inner one
    // says there was nothing to measure.
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->has_value());
}

TEST_F(SubtitleSyncBatchTest, CancelStopsAfterTheItemUnderWay) {
    std::vector<SyncBatchItem> items;
    for (int i = 0; i < 8; ++i) {
        const LibraryEpisode row = saveEpisode(u"Show.E%1"_s.arg(i), 2.0);
        items.push_back({SyncBatchKind::episode, row.id, row.fileName});
    }
    // The direct connection runs the handler on the emitting thread, so the cancel is in place
    // before the batch moves on. A queued call would wait for this thread's event loop, which is
    // blocked in waitForFinished.
    const QMetaObject::Connection cancelling = QObject::connect(
        batch.get(), &SubtitleSyncBatch::stateChanged, batch.get(),
        [this] {
            if (batch->state()->done == 2) batch->cancel();
        },
        Qt::DirectConnection);
    batch->start(items, true).finished.waitForFinished();
    const SharedSyncBatchState state = batch->state();
    EXPECT_FALSE(state->running);
    EXPECT_TRUE(state->cancelled);
    // Cancelled at the second of eight items: those two keep their results and a third is never
    // finished.
    EXPECT_EQ(state->done, 2);
    EXPECT_EQ(state->results.size(), 2);

    // The next batch runs to its end.
    QObject::disconnect(cancelling);
    // The handler has to be disconnected by now, because done passes 2 in this run as well and
    // would cancel it again.
    batch->start(items, false).finished.waitForFinished();
    EXPECT_FALSE(batch->state()->cancelled);
    EXPECT_EQ(batch->state()->results.size(), 8);
}

TEST_F(SubtitleSyncBatchTest, ThePostIndexWorkLeavesARunningBatchAloneAndQueuesNothing) {
    // The user's batch is running when the post-index work begins, or begins
    // after that work looked and while it reads the library rows.
    for (const bool beginsWhileTheRowsAreRead : {false, true}) {
        SCOPED_TRACE(beginsWhileTheRowsAreRead ? "begins while the rows are read" : "running before");
        std::vector<SyncBatchItem> items;
        for (int i = 0; i < 3; ++i) {
            // The round is part of the name, as in Show.0.E1 and Show.1.E1, because both rounds
            // share one folder and one database and the second needs items without a verdict.
            const LibraryEpisode row = saveEpisode(u"Show.%1.E%2"_s.arg(int(beginsWhileTheRowsAreRead)).arg(i), 2.0);
            items.push_back({SyncBatchKind::episode, row.id, row.fileName});
        }
        // The batch's worker waits after its first item until the test lets it go.
        std::promise<void> reached;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // A promise can be fulfilled once, and a second set_value throws, so this flag lets the
        // handler act a single time even if the state changes again while done is 1.
        bool held = false;
        // With a direct connection the wait below blocks the thread that emits the change, which
        // keeps the batch running for as long as the test needs it.
        const QMetaObject::Connection holding = QObject::connect(
            batch.get(), &SubtitleSyncBatch::stateChanged, batch.get(),
            [&] {
                if (held || batch->state()->done != 1) return;
                held = true;
                reached.set_value();
                (void)released.wait_for(std::chrono::seconds(20));
            },
            Qt::DirectConnection);
        SubtitleSyncBatch::Run run;
        if (beginsWhileTheRowsAreRead) {
            const std::lock_guard lock(hookMutex);
            // Starts the user's batch from inside queueUnsyncedSubtitles, at its first request for
            // the database. That puts the start after its look at whether a batch is running.
            onNextDatabaseUse = [&] { run = batch->start(items, true); };
        } else {
            run = batch->start(items, true);
            // Waits until the worker is parked after its first item, so the batch is certainly
            // under way when the post-index work begins. The other round needs no such wait, as
            // its batch cannot end before the release.
            ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
        }

        EXPECT_EQ(batch->queueUnsyncedSubtitles(), 0) << "items still wait for their verdict, but in the user's batch";
        // In the round that uses the hook, this also proves that the hook ran, since `run` is
        // assigned nowhere else.
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(batch->state()->running);
        // The release has to come before the wait for the end; the other way round, the worker
        // would sit out its full 20 seconds.
        release.set_value();
        run.finished.waitForFinished();
        QObject::disconnect(holding);
        EXPECT_FALSE(batch->state()->cancelled);
        // Three and not six in the second round, because a fresh start drops the results of the
        // first.
        EXPECT_EQ(batch->state()->results.size(), 3);
    }
}

TEST_F(SubtitleSyncBatchTest, AppliedOffsetForgetsTheVerdictAndTheResult) {
    const LibraryEpisode row = saveEpisode(u"Show.E1"_s, 2.0);
    const auto measured = batch->syncLibraryItem(SyncBatchKind::episode, row.id, false);
    ASSERT_TRUE(measured.has_value() && measured->has_value());
    // The three stars go through the call's outcome, the optional result and the shared pointer,
    // in that order, so the checks above must come first.
    const SubtitleOffsetRequest request = offsetRequestFromSyncResult(***measured);
    EXPECT_EQ(request.subtitlePath, *row.subtitlePath);
    EXPECT_EQ(request.videoPath, row.filePath);
    EXPECT_DOUBLE_EQ(request.offsetSeconds, 2.0);
    // The count comes from the subtitle itself, which srtShiftedFrom writes with 30 cues.
    EXPECT_EQ(request.totalCues, 30);
    EXPECT_EQ(request.source, SubtitleOffsetSource::automatic);
    EXPECT_FALSE(request.correction.has_value());
    AudioSyncResult corrected = ***measured;
    // The measured result has no timing correction, so one is added to a copy to show that the
    // request passes it on unchanged.
    corrected.timingCorrection = TimingCorrection{23.976 / 25.0, {{0.0, 1.5}}, 28, 4};
    EXPECT_EQ(offsetRequestFromSyncResult(corrected).correction, corrected.timingCorrection);
    // The verdict exists in two places, the store on disk and the batch's state. Both are checked
    // before the hook runs, so that their absence afterwards means something.
    ASSERT_TRUE(batch->store().loadCachedSyncResult(*row.subtitlePath, row.filePath)->has_value());
    ASSERT_TRUE(batch->state()->results.contains(syncBatchItemKey(SyncBatchKind::episode, row.id)));

    // The hook gets only the two paths, yet it must also clear the state's entry, which is filed
    // under the kind and row id.
    ASSERT_TRUE(batch->forgetVerdictHook()(*row.subtitlePath, row.filePath).has_value());
    EXPECT_FALSE(batch->store().loadCachedSyncResult(*row.subtitlePath, row.filePath)->has_value());
    EXPECT_FALSE(batch->state()->results.contains(syncBatchItemKey(SyncBatchKind::episode, row.id)));
}

TEST_F(SubtitleSyncBatchTest, PostIndexJobMeasuresOnlyWhatHasNoKeptVerdict) {
    const auto media = test::makeSpokenMedia(dir.path(), u"Film"_s, 150, test::SpeechBed::noise, 11);
    ASSERT_TRUE(media.has_value()) << "espeak-ng or ffmpeg failed";
    LibraryMovie film;
    film.filePath = media->path;
    film.fileName = QFileInfo(media->path).fileName();
    film.extension = u".mkv"_s;
    // Cues are written 4 seconds ahead of the speech: a line spoken at 10.0 is listed at 6.0. The
    // expected offset is therefore plus 4.0.
    film.subtitlePath = test::writeFile(dir.path(), u"Film.en.srt"_s,
                                        test::srtOfLines(media->lines, [](double t) { return t - 4.0; }).toUtf8());
    film.hasSubtitle = true;
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());

    // A verdict about a video that is gone is dropped by the job.
    AudioSyncResult stale;
    stale.videoPath = dir.filePath(u"Gone.mkv"_s);
    stale.subtitlePath = dir.filePath(u"Gone.en.srt"_s);
    ASSERT_TRUE(batch->store().saveSyncResult(stale).has_value());
    // The key takes the video path first, while loadCachedSyncResult takes the subtitle path
    // first. Both are strings, so the compiler would not notice a swap.
    const QString staleKey = SyncResultStore::syncResultCacheKey(stale.videoPath, stale.subtitlePath);
    ASSERT_EQ(QDir(batch->store().folder()).entryList(QDir::Files).size(), 1);

    ProcessingCenter center(dir.filePath(u"appdata/processing.json"_s));
    const PostIndexJobBody body = subtitleSyncJobBody(*batch);
    const PostIndexPass pass{1, std::nullopt, true};
    center.startProcessingJob(u"subtitle_sync"_s, u"Subtitle audio sync"_s);
    {
        // The inner block ends the job run before the checks below look at the job and the batch.
        PostIndexJobRun run(center, u"subtitle_sync"_s, pass, {});
        body(run);
    }
    const SharedSyncBatchState state = batch->state();
    ASSERT_EQ(state->results.size(), 1);
    const SharedAudioSyncResult result = state->results.value(syncBatchItemKey(SyncBatchKind::movie, film.id));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->needsSync()) << result->debugLog.toStdString();
    // This offset is measured from real audio, so anything from 3.9 to 4.1 is accepted instead of
    // an exact match.
    EXPECT_NEAR(result->suggestedOffset, 4.0, 0.1);
    EXPECT_NE(center.findProcessingJob(u"subtitle_sync"_s)->step, nothingToAnalyzeDetail());
    // Only the film's own verdict is left.
    const QStringList kept = QDir(batch->store().folder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_FALSE(kept.front().startsWith(staleKey));
    // Throws away the notices of the first pass, so that the empty list at the end speaks for the
    // second pass alone.
    takeNotices();

    // The verdict is kept and the video unchanged: the next pass has nothing to do.
    {
        PostIndexJobRun run(center, u"subtitle_sync"_s, pass, {});
        body(run);
    }
    EXPECT_EQ(center.findProcessingJob(u"subtitle_sync"_s)->step, nothingToAnalyzeDetail());
    EXPECT_TRUE(takeNotices().empty());
}

TEST(SyncRunSlots, ThirdRunWaitsForOneOfTwoToEnd) {
    SyncRunSlots slots;
    // Each holder has its own promise, so the test can end one slot while the other stays taken.
    std::promise<void> releaseFirst;
    std::shared_future<void> firstMayEnd = releaseFirst.get_future().share();
    std::promise<void> releaseSecond;
    std::shared_future<void> secondMayEnd = releaseSecond.get_future().share();
    std::atomic<int> started{0};
    std::atomic<bool> thirdRan{false};
    std::thread first([&] { slots.withSyncSlot([&] { ++started; firstMayEnd.wait(); }); });
    std::thread second([&] { slots.withSyncSlot([&] { ++started; secondMayEnd.wait(); }); });
    while (started < 2) std::this_thread::yield();
    // Started only after both holders have counted themselves in; any earlier, the third could
    // have taken one of the two slots.
    std::thread third([&] { slots.withSyncSlot([&] { thirdRan = true; }); });
    // Bounded look: the third must still be waiting while both slots are held.
    for (int i = 0; i < 50 && !thirdRan; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(thirdRan);
    EXPECT_EQ(slots.running(), 2);
    // Only the first slot is given back. The join below returns because one free slot is enough,
    // with the second still held.
    releaseFirst.set_value();
    third.join();
    EXPECT_TRUE(thirdRan);
    releaseSecond.set_value();
    first.join();
    second.join();
    // Read after all the joins, so zero means that each run handed its slot back.
    EXPECT_EQ(slots.running(), 0);
}

}  // namespace
}  // namespace vlx
