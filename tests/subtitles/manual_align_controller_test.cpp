// The manual alignment's model and its writes against real subtitle files,
// the real offset lane and a real encrypted library: what it loads, when it
// asks for a write, what a whole-file and a window write leave on disk and in
// the Track Record, and the generated segments it brings along.
#include "app/subtitles/sync/align/library_manual_alignment.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"

#include "app/db/audit_log.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "tests/library/test_database.h"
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

const QByteArray kFourCues =
    "1\n00:00:30,000 --> 00:00:32,000\nBefore\n\n2\n00:01:00,000 --> 00:01:02,000\nIn one\n\n"
    "3\n00:01:30,000 --> 00:01:32,000\nIn two\n\n4\n00:02:00,000 --> 00:02:02,000\nAfter\n";

std::vector<double> startsOf(const std::vector<SubtitleCue>& cues) {
    std::vector<double> starts;
    for (const SubtitleCue& cue : cues) starts.push_back(cue.start);
    return starts;
}

class ManualAlignTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        lane = std::make_unique<SubtitleOffsetLane>(runner(), [this](const SubtitleOffsetRequest& request) {
            return applySubtitleOffset(*database, *audit, {}, request);
        });
        video = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.mkv"_s, "not really a video");
    }
    void TearDown() override {
        pool.waitForDone();
        lane.reset();
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    BackgroundRunner runner() {
        return [this](std::function<void(std::stop_token)> work) { pool.start([work] { work({}); }); };
    }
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
        QSignalSpy changed(&controller, &SubtitleManualAlignController::changed);
        controller.loadTimelineData(ffmpeg);
        const int expected = ffmpeg ? 2 : 1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return changed.count() >= expected && !controller.computingOnsets(); }, 60000));
    }
    std::optional<Outcome> applyAndWait(SubtitleManualAlignController& controller) {
        std::optional<Outcome> outcome;
        controller.apply([&](Outcome answer) { outcome = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome;
    }
    nlohmann::json detailsOfOnlyEntry(const QString& subtitle) {
        auto rows = database->run([&](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE target_path = ? ORDER BY id", {subtitle});
        });
        EXPECT_TRUE(rows && rows->size() == 1u);
        if (!rows || rows->size() != 1u) return {};
        return nlohmann::json::parse(rows->front().details.value_or(QString()).toStdString());
    }

    QTemporaryDir dir;
    SystemClock clock;
    QThreadPool pool;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<SubtitleOffsetLane> lane;
    QString video;
};

TEST_F(ManualAlignTest, AnOffsetUnderHalfASecondIsNeverAskedFor) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    for (const auto& [offset, asks] : {std::pair{0.0, false}, std::pair{0.49, false}, std::pair{-0.5, true}}) {
        SCOPED_TRACE(offset);
        std::vector<double> asked;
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

TEST_F(ManualAlignTest, AWholeFileApplyIsBackedUpRecordedAndReadBack) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    const ManualAlignWrites writes = manualAlignWrites(*lane, {video, subtitle});
    auto controller = controllerFor(subtitle, writes.whole, 2.0);
    load(*controller);
    EXPECT_EQ(controller->cueStarts(), (std::vector<double>{30, 60, 90, 120}));

    EXPECT_EQ(applyAndWait(*controller), Outcome::applied);
    EXPECT_DOUBLE_EQ(controller->offsetSeconds(), 0);
    EXPECT_EQ(controller->appliedOffsets(), std::vector<double>{2.0});
    EXPECT_EQ(controller->fileWrites(), 1);
    EXPECT_EQ(controller->cueStarts(), (std::vector<double>{32, 62, 92, 122}));
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kFourCues);
    EXPECT_EQ(detailsOfOnlyEntry(subtitle).value("source", ""), "manual");
}

TEST_F(ManualAlignTest, AWindowWriteMovesOnlyTheCuesStartingInsideIt) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    const ManualAlignWrites writes = manualAlignWrites(*lane, {video, subtitle});
    QFuture<Result<Outcome>> written = writes.window(-1.2, 60.0, 120.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.isFinished(); }, 20000));
    ASSERT_TRUE(written.result());
    EXPECT_EQ(*written.result(), Outcome::applied);

    auto controller = controllerFor(subtitle, writes.whole);
    load(*controller);
    const std::vector<double> starts = controller->cueStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_DOUBLE_EQ(starts[0], 30);
    EXPECT_DOUBLE_EQ(starts[1], 58.8);
    EXPECT_DOUBLE_EQ(starts[2], 88.8);
    EXPECT_DOUBLE_EQ(starts[3], 120);
    EXPECT_EQ(detailsOfOnlyEntry(subtitle).value("source", ""), "segment");
}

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
        EXPECT_EQ(startsOf(controller->cues()), controller->cueStarts());
    }
}

TEST_F(ManualAlignTest, KeptOnsetsAreUsedWithoutMeasuring) {
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kFourCues);
    SubtitleSpeechCache::save(video, {29.8, 60.1, 90.0});
    auto controller = controllerFor(subtitle, {});
    bool everComputing = false;
    QObject::connect(controller.get(), &SubtitleManualAlignController::changed,
                     [&] { everComputing = everComputing || controller->computingOnsets(); });
    // An FFmpeg that is not there would fail any measurement.
    load(*controller, dir.filePath(u"no-ffmpeg"_s));
    EXPECT_FALSE(everComputing);
    EXPECT_EQ(controller->speechOnsets(), (std::vector<double>{29.8, 60.1, 90.0}));
}

TEST_F(ManualAlignTest, AVideoWithoutSpeechKeepsNoOnsetFile) {
    // A picture and no sound at all.
    const QString silent = dir.filePath(u"Films/Silent.mkv"_s);
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                              u"testsrc=size=64x48:rate=5"_s, u"-t"_s, u"3"_s, silent}),
              0);
    video = silent;
    const QString subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Silent.en.srt"_s, kFourCues);
    auto controller = controllerFor(subtitle, {});
    bool everComputing = false;
    QObject::connect(controller.get(), &SubtitleManualAlignController::changed,
                     [&] { everComputing = everComputing || controller->computingOnsets(); });
    load(*controller, u"/usr/bin/ffmpeg"_s);
    EXPECT_TRUE(everComputing);
    EXPECT_TRUE(controller->speechOnsets().empty());
    EXPECT_FALSE(QFileInfo::exists(SubtitleSpeechCache::cachePathFor(silent)));
}

TEST_F(ManualAlignTest, SettersNotifyOnlyOnChangeAndNotOnceDisposed) {
    auto controller = controllerFor(dir.filePath(u"none.srt"_s), {}, 1.0);
    QSignalSpy changed(controller.get(), &SubtitleManualAlignController::changed);
    controller->setOffset(1.0);
    EXPECT_EQ(changed.count(), 0);
    controller->setConfidenceThreshold(1.7);
    EXPECT_DOUBLE_EQ(controller->confidenceThreshold(), 1.0);
    EXPECT_EQ(changed.count(), 1);
    controller->dispose();
    controller->setOffset(3.0);
    controller->toggleLowConfidenceOnly();
    EXPECT_DOUBLE_EQ(controller->offsetSeconds(), 1.0);
    EXPECT_FALSE(controller->lowConfidenceOnly());
    EXPECT_EQ(changed.count(), 1);
}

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
    ASSERT_EQ(episode.id, movie.id);

    const auto film = manualAlignTargetOf(*database, movie.id, u"movie"_s);
    ASSERT_TRUE(film && *film);
    EXPECT_EQ((*film)->subtitlePath, subtitle);
    EXPECT_EQ((*film)->videoPath, video);
    for (const auto& [id, kind] : {std::pair{movie.id, u"episode"_s}, std::pair{movie.id + 7, u"movie"_s}}) {
        const auto none = manualAlignTargetOf(*database, id, kind);
        ASSERT_TRUE(none);
        EXPECT_FALSE(*none) << kind.toStdString();
    }
}

TEST_F(ManualAlignTest, GeneratedSegmentsComeChunkByChunkFromTheNewestJob) {
    MediaItem item;
    item.originalPath = video;
    item.fileName = u"Harbour.mkv"_s;
    item.extension = u".mkv"_s;
    ASSERT_TRUE(saveMediaItem(*database, item));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto made = database->run([&](DbSession& session) -> DbResult<qint64> {
        NewSubtitleJob job{item.id, u"base.en"_s, video, u"{}"_s, 3000};
        auto older = createSubtitleJob(session, job, now);
        if (!older) return tl::make_unexpected(older.error());
        auto newer = createSubtitleJob(session, job, now);
        if (!newer) return tl::make_unexpected(newer.error());
        auto chunks = insertSubtitleJobChunks(session, newer->id, {{0, 1000}, {1000, 2000}, {2000, 3000}}, now);
        if (!chunks) return tl::make_unexpected(chunks.error());
        // Later chunks finish first; one has no segments at all.
        for (const auto& [index, json] :
             {std::pair<qint64, QString>{2, uR"([{"start_ms":2100,"end_ms":2500,"text":"third"}])"_s},
              std::pair<qint64, QString>{0, uR"([{"start_ms":100,"end_ms":400,"text":"first","confidence":0.4},
                                                  {"start_ms":"x","end_ms":1,"text":"bad"}])"_s}}) {
            auto done = markSubtitleChunkCompleted(session, newer->id, index, json, std::nullopt, now);
            if (!done) return tl::make_unexpected(done.error());
        }
        return newer->id;
    });
    ASSERT_TRUE(made);

    std::vector<QString> texts;
    for (const GeneratedSegment& segment : generatedSegmentsOfVideo(*database, video)) texts.push_back(segment.text);
    EXPECT_EQ(texts, (std::vector<QString>{u"first"_s, u"third"_s}));
    EXPECT_TRUE(generatedSegmentsOfVideo(*database, dir.filePath(u"Films/Other.mkv"_s)).empty());

    // One chunk that is not JSON spoils the lot.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return markSubtitleChunkCompleted(session, *made, 1, u"{not json"_s, std::nullopt, now);
    }));
    auto broken = database->run([&](DbSession& session) -> DbResult<bool> {
        return !latestGenerationSegments(session, item.id).has_value();
    });
    ASSERT_TRUE(broken);
    EXPECT_TRUE(*broken);
    EXPECT_TRUE(generatedSegmentsOfVideo(*database, video).empty());
}

}  // namespace
}  // namespace vlx
