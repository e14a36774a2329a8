// The manual alignment's model and its writes against real subtitle files,
// the real offset lane and a real encrypted library: what it loads, when it
// asks for a write, what a whole-file and a window write leave on disk and in
// the Track Record, and the generated segments it brings along.
#include "app/subtitles/generation/subtitle_gen_job_store.h"
#include "app/subtitles/sync/align/library_manual_alignment.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"

#include "app/db/audit_log.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using Outcome = SubtitleManualAlignApplyOutcome;

// The cues start at 30, 60, 90 and 120 seconds and last two seconds each. The texts name their
// place relative to the window from 60 to 120 used below: the second and third are inside it, and
// the last starts exactly on its end.
const QByteArray kFourCues =
    "1\n00:00:30,000 --> 00:00:32,000\nBefore\n\n2\n00:01:00,000 --> 00:01:02,000\nIn one\n\n"
    "3\n00:01:30,000 --> 00:01:32,000\nIn two\n\n4\n00:02:00,000 --> 00:02:02,000\nAfter\n";

std::vector<double> startsOf(const std::vector<SubtitleCue>& cues) {
    std::vector<double> starts;
    for (const SubtitleCue& cue : cues) starts.push_back(cue.start);
    return starts;
}

// A controller hands its write to the offset lane, the lane runs it on the pool, and the write
// changes the file and records it through the database and the audit log. The tests then look at
// both ends: the files in the temporary folder and the Track Record rows.
class ManualAlignTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        // The callback reads the database and the audit log through this when a request runs, not
        // when the lane is made. Both therefore have to exist for as long as work may be waiting
        // on the pool.
        lane = std::make_unique<SubtitleOffsetLane>(runner(), [this](const SubtitleOffsetRequest& request) {
            return applySubtitleOffset(*database, *audit, {}, request);
        });
        // The content is plain text, which is enough for tests that need just a path. The test
        // that really measures sound puts its own video in this place.
        video = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.mkv"_s, "not really a video");
    }
    // The order matters. Pool work may still use the lane, the log and the database, so it is
    // waited for first. The audit log refers to the database and goes before that is closed.
    void TearDown() override {
        pool.waitForDone();
        lane.reset();
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    // Work gets an empty stop token, which never asks it to stop, so anything started here runs to
    // its end.
    BackgroundRunner runner() {
        return [this](std::function<void(std::stop_token)> work) { pool.start([work] { work({}); }); };
    }
    // The write may be empty for tests that load but never apply. The video path is read at this
    // moment, so a test that changes it has to do so before calling this.
    std::unique_ptr<SubtitleManualAlignController> controllerFor(const QString& subtitle, ManualAlignWrite write,
                                                                 double start = 0) {
        ManualAlignSetup setup;
        setup.subtitlePath = subtitle;
        setup.videoPath = video;
        setup.applyOffset = std::move(write);
        setup.startingOffset = start;
        setup.runner = runner();
        return std::make_unique<SubtitleManualAlignController>(std::move(setup));
    }
    // Loads the cues (and onsets, with an FFmpeg) and waits until both are in.
    void load(SubtitleManualAlignController& controller, const std::optional<QString>& ffmpeg = std::nullopt) {
        // The spy is set up before loading starts, so a signal sent straight away is counted too.
        QSignalSpy changed(&controller, &SubtitleManualAlignController::changed);
        controller.loadTimelineData(ffmpeg);
        // One change is expected for the cues and one more for the onsets. The count alone is not
        // enough, since a measurement may announce its start as well, and computingOnsets() alone
        // is false before anything has begun. The wait therefore asks for both.
        const int expected = ffmpeg ? 2 : 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return changed.count() >= expected && !controller.computingOnsets(); }, 60000));
    }
    // The answer comes through a callback, perhaps after work on the pool, so events are handled
    // until it is there. With no answer in 20 seconds the result is empty and equals no outcome.
    std::optional<Outcome> applyAndWait(SubtitleManualAlignController& controller) {
        std::optional<Outcome> outcome;
        controller.apply([&](Outcome answer) { outcome = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome;
    }
    // Besides fetching the details this checks that the write left exactly one entry for the
    // subtitle, so a write recorded twice fails here as well.
    nlohmann::json detailsOfOnlyEntry(const QString& subtitle) {
        auto rows = database->run([&](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE target_path = ? ORDER BY id", {subtitle});
        });
        EXPECT_TRUE(rows && rows->size() == 1u);
        if (!rows || rows->size() != 1u) return {};
        return nlohmann::json::parse(rows->front().details.value_or(QString()).toStdString());
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after everything that may hold a file in it.
    QTemporaryDir dir;
    SystemClock clock;
    QThreadPool pool;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<SubtitleOffsetLane> lane;
    QString video;
};

// The limit applies to the size of the offset, whatever its sign: 0.49 is turned down and -0.5,
// exactly on the limit, is passed on. An offset below it never reaches the write. An unsupported
// format is an answer but not an applied offset, so hasApplied() stays false in all three rounds.
TEST_F(ManualAlignTest, AnOffsetUnderHalfASecondIsNeverAskedFor) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    for (const auto& [offset, asks] : {std::pair{0.0, false}, std::pair{0.49, false}, std::pair{-0.5, true}}) {
        SCOPED_TRACE(offset);
        std::vector<double> asked;
        // This stands in for the lane. It notes the value and answers at once, so no file is
        // touched.
        auto controller = controllerFor(subtitle, [&](double value) {
            asked.push_back(value);
            return QtFuture::makeReadyFuture(Result<Outcome>(Outcome::unsupportedFormat));
        });
        controller->setOffset(offset);
        const std::optional<Outcome> outcome = applyAndWait(*controller);
        EXPECT_EQ(outcome, asks ? Outcome::unsupportedFormat : Outcome::belowThreshold);
        EXPECT_EQ(asked, asks ? std::vector<double>{offset} : std::vector<double>{});
        EXPECT_FALSE(controller->hasApplied());
    }
}

// This runs the whole path: the controller, the lane, the file with its backup, the Track Record,
// and the cues read again.
TEST_F(ManualAlignTest, AWholeFileApplyIsBackedUpRecordedAndReadBack) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    // Both writes, for the whole file and for a window, come from here and go through the same
    // lane. The controller is given just the whole one.
    const ManualAlignWrites writes = manualAlignWrites(*lane, {video, subtitle});
    auto controller = controllerFor(subtitle, writes.whole, 2.0);
    load(*controller);
    EXPECT_EQ(controller->cueStarts(), (std::vector<double>{30, 60, 90, 120}));

    EXPECT_EQ(applyAndWait(*controller), Outcome::applied);
    // The applied amount moves from the pending offset to the list of applied ones. With 0
    // pending, another apply falls below the threshold and cannot shift the file by the same two
    // seconds again.
    EXPECT_DOUBLE_EQ(controller->offsetSeconds(), 0);
    EXPECT_EQ(controller->appliedOffsets(), std::vector<double>{2.0});
    EXPECT_EQ(controller->fileWrites(), 1);
    // Each start is two seconds later than in the first load, as in 30 + 2 = 32, although the test
    // did not load again.
    EXPECT_EQ(controller->cueStarts(), (std::vector<double>{32, 62, 92, 122}));
    // The backup holds the bytes from before the write.
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kFourCues);
    EXPECT_EQ(detailsOfOnlyEntry(subtitle).value("source", ""), "manual");
}

TEST_F(ManualAlignTest, AWindowWriteMovesOnlyTheCuesStartingInsideIt) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    const ManualAlignWrites writes = manualAlignWrites(*lane, {video, subtitle});
    // The window includes its start and leaves out its end: 60 becomes 58.8 and 90 becomes 88.8,
    // while 120 stays. The start before the move decides, so it does not matter that 58.8 lies
    // outside the window.
    QFuture<Result<Outcome>> written = writes.window(-1.2, 60.0, 120.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.isFinished(); }, 20000));
    ASSERT_TRUE(written.result());
    EXPECT_EQ(*written.result(), Outcome::applied);

    // The window write bypassed any controller, so a new one is made to read back what is on disk.
    auto controller = controllerFor(subtitle, writes.whole);
    load(*controller);
    const std::vector<double> starts = controller->cueStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_DOUBLE_EQ(starts[0], 30);
    EXPECT_DOUBLE_EQ(starts[1], 58.8);
    EXPECT_DOUBLE_EQ(starts[2], 88.8);
    EXPECT_DOUBLE_EQ(starts[3], 120);
    // The source tells the two kinds of write apart in the Track Record: segment for a window,
    // manual for the whole file.
    EXPECT_EQ(detailsOfOnlyEntry(subtitle).value("source", ""), "segment");
}

// The offset stays at 1.5 after the failure, so the same apply can be tried again. The text of the
// error reaches lastError() unchanged.
TEST_F(ManualAlignTest, AFailedWriteKeepsTheOffsetAndSaysWhy) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    auto controller = controllerFor(subtitle, [](double) {
        return QtFuture::makeReadyFuture(Result<Outcome>(tl::make_unexpected(u"no free backup name"_s)));
    }, 1.5);
    EXPECT_EQ(applyAndWait(*controller), Outcome::failed);
    EXPECT_EQ(controller->lastError(), std::optional(u"no free backup name"_s));
    EXPECT_DOUBLE_EQ(controller->offsetSeconds(), 1.5);
    EXPECT_FALSE(controller->hasApplied());
}

// Both files hold the same SubRip text and differ in name alone. The upper-case SRT gives its four
// cues and the vtt name gives none, so the content is not used to guess the format.
TEST_F(ManualAlignTest, CuesAreReadByTheExtensionInAnyCase) {
    const struct {
        const char* name;
        std::size_t cues;
    } files[] = {{"Harbour.en.SRT", 4}, {"Harbour.en.vtt", 0}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), QString::fromUtf8(file.name), kFourCues);
        auto controller = controllerFor(subtitle, {});
        load(*controller);
        EXPECT_EQ(controller->cues().size(), file.cues);
        // The controller gives out the starts in a list of their own, which must agree with the
        // cues also when there are none.
        EXPECT_EQ(startsOf(controller->cues()), controller->cueStarts());
    }
}

TEST_F(ManualAlignTest, KeptOnsetsAreUsedWithoutMeasuring) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    // The onsets are kept per video, so saving them under the fixture's video is what lets the
    // controller find them.
    SubtitleSpeechCache::save(video, {29.8, 60.1, 90.0});
    auto controller = controllerFor(subtitle, {});
    // By the time load() returns, computing is over in any case. The flag is therefore gathered at
    // each change, to catch a measurement that began and ended in between.
    bool everComputing = false;
    QObject::connect(controller.get(), &SubtitleManualAlignController::changed,
                     [&] { everComputing = everComputing || controller->computingOnsets(); });
    // An FFmpeg that is not there would fail any measurement.
    load(*controller, dir.filePath(u"no-ffmpeg"_s));
    EXPECT_FALSE(everComputing);
    EXPECT_EQ(controller->speechOnsets(), (std::vector<double>{29.8, 60.1, 90.0}));

    // A kept file that lists no onsets is no answer: the speech is measured.
    SubtitleSpeechCache::save(video, {});
    // A second controller is needed, because the first one has already taken in the kept onsets.
    auto again = controllerFor(subtitle, {});
    everComputing = false;
    QObject::connect(again.get(), &SubtitleManualAlignController::changed,
                     [&] { everComputing = everComputing || again->computingOnsets(); });
    load(*again, dir.filePath(u"no-ffmpeg"_s));
    EXPECT_TRUE(everComputing);
}

// A video without sound is measured, gives no onsets, and leaves nothing behind in the cache.
TEST_F(ManualAlignTest, AVideoWithoutSpeechKeepsNoOnsetFile) {
    // A picture and no sound at all.
    const QString silent = dir.filePath(u"Films/Silent.mkv"_s);
    // This needs an ffmpeg that can be found by name. It writes three seconds of a test picture
    // with no audio stream.
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                              u"testsrc=size=64x48:rate=5"_s, u"-t"_s, u"3"_s, silent}),
              0);
    // The fixture's path is replaced before the controller is made, since controllerFor copies it
    // into the setup.
    video = silent;
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Silent.en.srt"_s, kFourCues);
    auto controller = controllerFor(subtitle, {});
    bool everComputing = false;
    QObject::connect(controller.get(), &SubtitleManualAlignController::changed,
                     [&] { everComputing = everComputing || controller->computingOnsets(); });
    load(*controller, u"/usr/bin/ffmpeg"_s);
    // This shows that the speech was really looked for. Without it the empty list below could also
    // come from a measurement that never started.
    EXPECT_TRUE(everComputing);
    EXPECT_TRUE(controller->speechOnsets().empty());
    EXPECT_FALSE(QFileInfo::exists(SubtitleSpeechCache::cachePathFor(silent)));
}

TEST_F(ManualAlignTest, SettersNotifyOnlyOnChangeAndNotOnceDisposed) {
    // The subtitle does not exist. That does no harm here, because nothing is loaded and just the
    // setters are used.
    auto controller = controllerFor(dir.filePath(u"none.srt"_s), {}, 1.0);
    QSignalSpy changed(controller.get(), &SubtitleManualAlignController::changed);
    // The value equals the starting offset, so no signal is sent.
    controller->setOffset(1.0);
    EXPECT_EQ(changed.count(), 0);
    // The threshold is held to at most 1, so 1.7 is stored as 1.0. It still counts as one change,
    // because the value before it was a different one.
    controller->setConfidenceThreshold(1.7);
    EXPECT_DOUBLE_EQ(controller->confidenceThreshold(), 1.0);
    EXPECT_EQ(changed.count(), 1);
    // After this the setters neither change a value nor send a signal, so the count stays at 1.
    controller->dispose();
    controller->setOffset(3.0);
    controller->toggleLowConfidenceOnly();
    EXPECT_DOUBLE_EQ(controller->offsetSeconds(), 1.0);
    EXPECT_FALSE(controller->lowConfidenceOnly());
    EXPECT_EQ(changed.count(), 1);
}

// Films and episodes are numbered separately, so an id means nothing without its kind. One film
// and one episode are saved with the same id to show which of them is found.
TEST_F(ManualAlignTest, TheKindSaysWhichTableTheIdIsLookedUpIn) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    LibraryMovie movie;
    movie.filePath = video;
    movie.fileName = u"Harbour.mkv"_s;
    movie.extension = u"mkv"_s;
    movie.title = u"Harbour"_s;
    movie.hasSubtitle = true;
    movie.subtitlePath = subtitle;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    // An episode with the same id (the first row of its table) and no subtitle.
    LibraryEpisode episode;
    episode.filePath = dir.filePath(u"TV/Quay.S01E01.mkv"_s);
    episode.fileName = u"Quay.S01E01.mkv"_s;
    episode.extension = u"mkv"_s;
    episode.showName = u"Quay"_s;
    episode.subtitlePath = QString();
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    // This has to hold for the test to say anything. With different ids, the episode lookup below
    // could come back empty merely because no such row exists.
    ASSERT_EQ(episode.id, movie.id);

    const auto film = manualAlignTargetOf(*database, movie.id, u"movie"_s);
    // There are two layers to check: the lookup itself succeeded, and it found a target.
    ASSERT_TRUE(film && *film);
    EXPECT_EQ((*film)->subtitlePath, subtitle);
    EXPECT_EQ((*film)->videoPath, video);
    // The first pair finds an episode row that has no subtitle, and the second an id with no film.
    // Both are successful lookups with an empty answer, not errors.
    for (const auto& [id, kind] : {std::pair{movie.id, u"episode"_s}, std::pair{movie.id + 7, u"movie"_s}}) {
        const auto none = manualAlignTargetOf(*database, id, kind);
        ASSERT_TRUE(none);
        EXPECT_FALSE(*none) << kind.toStdString();
    }
}

// Generation keeps its jobs under the video it read (and the library row's
// id, which films and episodes share): the segments are found by the video.
TEST_F(ManualAlignTest, GeneratedSegmentsComeChunkByChunkFromTheVideosNewestFinishedJob) {
    SubtitleGenJobStore store(*database, clock);
    // Each call makes one job with three chunks of a second each, finishes the chunks it is given
    // in the order given, and sets the job's status last. Chunks that are not listed stay planned
    // without a transcript.
    const auto generate = [&](const QString& of, qint64 rowId, SubtitleJobStatus status,
                              const std::vector<std::pair<int, std::vector<GeneratedSegment>>>& transcripts) {
        auto job = store.createJob(of, rowId, u"base.en"_s, u"{}"_s, 3000);
        EXPECT_TRUE(job);
        if (!job) return qint64(0);
        ChunkPlan plan{3000, {}};
        for (int index = 0; index < 3; ++index) plan.superChunks.push_back({index, index * 1000LL, index * 1000LL + 1000, index * 1000LL, {}});
        EXPECT_TRUE(store.insertPlannedChunks(job->id, plan));
        // Later chunks may finish first.
        for (const auto& [index, segments] : transcripts) {
            EXPECT_TRUE(store.markChunkCompleted(job->id, {plan.superChunks[index], segments}, index));
        }
        EXPECT_TRUE(store.setJobStatus(job->id, status));
        return job->id;
    };
    // Each segment lasts 300 ms. The confidence is optional, so one without any can be followed
    // through the store.
    const auto said = [](const QString& text, qint64 start, std::optional<double> confidence) {
        return GeneratedSegment{start, start + 300, text, confidence, {}};
    };
    // Chunk 2 is finished before chunk 0 and chunk 1 not at all. The segments must still come out
    // by chunk index, as first, second, third, with the gap simply passed over.
    const qint64 finished = generate(video, 4, SubtitleJobStatus::Completed,
                                     {{2, {said(u"third"_s, 2100, std::nullopt)}},
                                      {0, {said(u"first"_s, 100, 0.4), said(u"second"_s, 500, 0.9)}}});
    // A later run of the same video that was cancelled wrote no subtitle.
    generate(video, 4, SubtitleJobStatus::Cancelled, {{0, {said(u"stale"_s, 100, 0.1)}}});
    // This job is newer, finished and has the same row id 4, but belongs to another video. A
    // lookup by row id would return it.
    generate(dir.filePath(u"Films/Other.mkv"_s), 4, SubtitleJobStatus::Completed, {{0, {said(u"other"_s, 100, 0.8)}}});

    std::vector<std::pair<QString, std::optional<double>>> seen;
    for (const GeneratedSegment& segment : generatedSegmentsOfVideo(*database, video)) {
        seen.emplace_back(segment.text, segment.confidence);
    }
    // Neither stale nor other may appear: a cancelled job does not hide the finished one before
    // it. The missing confidence comes back as missing, not as 0.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, std::optional<double>>>{
                        {u"first"_s, 0.4}, {u"second"_s, 0.9}, {u"third"_s, std::nullopt}}));
    EXPECT_TRUE(generatedSegmentsOfVideo(*database, dir.filePath(u"Films/Never.mkv"_s)).empty());

    // One chunk that is not JSON spoils the lot.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        // Chunk 1 had no transcript until now and gets text that cannot be parsed. The good chunks
        // 0 and 2 are then withheld as well, so the caller gets an empty list and never a partial
        // one.
        return markSubtitleChunkCompleted(session, finished, 1, u"{not json"_s, std::nullopt,
                                          QDateTime::currentDateTimeUtc());
    }));
    EXPECT_TRUE(generatedSegmentsOfVideo(*database, video).empty());
}

}  // namespace
}  // namespace vlx
