// The quick timing check of a subtitle against its video's length: the
// largest time stamp of SRT and ASS texts, the estimate around its 5 s
// tolerance (with an ffprobe stand-in that reports a fixed duration), the
// real ffprobe on a generated clip, and the library walk over a real
// encrypted database.
#include "app/subtitles/verify/subtitle_span_check.h"

#include "app/core/child_processes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/subtitles/video_duration_probe.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The other times reach no further than 3 s, so any later end passed in is the largest time in the
// text. The explicit QByteArray is needed because two plain character pointers cannot be added.
QByteArray srtEndingAt(const char* end) {
    return QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> ") + end + "\nBye\n\n";
}

// The start is fixed at 1 s, so a later end decides the result. The time must be in the ASS form
// with centiseconds, such as 0:23:00.00.
QByteArray assEndingAt(const char* end) {
    return QByteArray("[Events]\nFormat: Layer, Start, End, Style, Text\nDialogue: 0,0:00:01.00,") + end +
           ",Default,Bye\n";
}

TEST(SubtitleSpanTest, LastTimestampOfEachKind) {
    struct Case {
        const char* text;
        const char* extension;
        std::optional<double> seconds;
    };
    // The largest time wins wherever it stands: in the first ASS line the start, 0:23:00.00 or
    // 1380 s, beats the end. 1:05:01.250 is 3600 + 300 + 1.25 s. A largest time of zero counts as
    // no time at all, and VTT text yields none even with valid cues.
    const std::vector<Case> cases{
        {"00:21:50,000 --> 00:21:52,500\nx\n1:05:00.000 --> 1:05:01.250", "srt", 3901.25},
        {"100:00:00,000 --> 00:00:02,000", "srt", 2.0},  // three hour digits are not a time
        {"00:00:00,000 --> 00:00:00,000", "srt", std::nullopt},
        {"no times here", "srt", std::nullopt},
        {"Dialogue: 0,0:23:00.00,0:22:59.99,Default,x", "ass", 1380.0},
        {"Dialogue: 0,12:00:00.50,0:00:01.00,Default,x", "ssa", 43200.5},
        {"WEBVTT\n\n00:10:00.000 --> 00:10:02.000\nx", "vtt", std::nullopt},
    };
    for (const Case& c : cases) {
        // Exact comparison of doubles works here because the fractions used, .25 and .5, have
        // exact binary forms.
        EXPECT_EQ(lastSubtitleTimestamp(QString::fromUtf8(c.text), QString::fromLatin1(c.extension)), c.seconds)
            << c.text;
    }
}

// Gives the tests a temporary folder with a script in place of ffprobe that reports 1320 s, or 22
// minutes, whatever file it is asked about. GoogleTest builds a new fixture for each test, so
// files written by one test are not seen by the next.
class SpanCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"bin/ffmpeg"_s));
        test::writeScript(dir.filePath(u"bin/ffmpeg"_s), u"ffprobe"_s,
                          u"#!/bin/sh\necho '{\"format\": {\"duration\": \"1320.000000\"}}'\n"_s);
        // The content is not real video. That is enough because the script never opens its
        // argument.
        video = test::writeFile(dir.path(), u"Episode.mkv"_s, "video");
    }
    // The locator is given the parent folder bin, while the script sits in bin/ffmpeg. The time
    // limit keeps its default.
    SpanCheckTools fixedDuration() const { return {FfmpegLocator(dir.filePath(u"bin"_s), QString())}; }

    QTemporaryDir dir;
    QString video;
};

TEST_F(SpanCheckTest, EstimatesHalfTheDifferenceBeyondFiveSeconds) {
    struct Case {
        const char* name;
        QByteArray content;
        double estimate;
    };
    // The estimate is half of the video length minus the last time, and zero while the gap is 5 s
    // or less either way. An end at 1310 s leaves 10 s, so 5.0; 1314.999 leaves 5.001, so 2.5005;
    // 1380 overshoots by 60, so -30. The VTT file gives 0 because no last time is read from it.
    const std::vector<Case> cases{
        {"a.srt", srtEndingAt("00:21:50,000"), 5.0},  // 10 s short
        {"b.srt", srtEndingAt("00:22:05,000"), 0.0},  // 5 s over: not above the tolerance
        {"c.srt", srtEndingAt("00:21:55,000"), 0.0},  // exactly 5 s short
        {"d.srt", srtEndingAt("00:21:54,999"), 2.5005},
        {"e.ass", assEndingAt("0:23:00.00"), -30.0},
        {"f.vtt", "WEBVTT\n\n00:01:00.000 --> 00:01:02.000\nx\n", 0.0},
        {"G.SRT", srtEndingAt("00:11:00,000"), 330.0},  // the extension is compared in lower case
    };
    for (const Case& c : cases) {
        const QString subtitle = test::writeFile(dir.path(), QString::fromLatin1(c.name), c.content);
        // The small tolerance absorbs floating point error, as 1314.999 has no exact binary form.
        EXPECT_NEAR(checkSubtitleSpan(video, subtitle, fixedDuration()).suggestedOffset, c.estimate, 1e-9) << c.name;
    }
}

TEST_F(SpanCheckTest, MissingSubtitleOrProbeOrFailingProbeGivesZero) {
    const QString subtitle = test::writeFile(dir.path(), u"a.srt"_s, srtEndingAt("00:01:00,000"));
    // Establishes first that this pair gives an estimate other than zero (1320 against 60 s).
    // Without it, the zeros below could come from the subtitle instead of from the missing piece.
    EXPECT_NE(checkSubtitleSpan(video, subtitle, fixedDuration()).suggestedOffset, 0.0);
    EXPECT_EQ(checkSubtitleSpan(video, dir.filePath(u"gone.srt"_s), fixedDuration()).suggestedOffset, 0.0);

    const SpanCheckTools none{FfmpegLocator(std::nullopt, QString())};
    EXPECT_EQ(checkSubtitleSpan(video, subtitle, none).suggestedOffset, 0.0);
    EXPECT_FALSE(probeDurationSeconds(none.ffmpeg, video, none.probeTimeLimit).has_value());

    // The answers that must be refused are a good duration with a failing exit code, a duration
    // that is no number, a negative one, a bare number without the JSON object, and no answer
    // within the time limit.
    for (const QString& body : {u"#!/bin/sh\necho '{\"format\": {\"duration\": 1320}}'\nexit 1\n"_s,
                                u"#!/bin/sh\necho '{\"format\": {\"duration\": \"N/A\"}}'\n"_s,
                                u"#!/bin/sh\necho '{\"format\": {\"duration\": -4}}'\n"_s, u"#!/bin/sh\necho 1320\n"_s,
                                u"#!/bin/sh\nsleep 30\n"_s}) {
        QTemporaryDir folder;
        QDir().mkpath(folder.filePath(u"ffmpeg"_s));
        test::writeScript(folder.filePath(u"ffmpeg"_s), u"ffprobe"_s, body);
        // The limit of 500 ms ends the sleeping script early, so that round does not take its full
        // 30 s.
        const SpanCheckTools failing{FfmpegLocator(folder.path(), QString()), std::chrono::milliseconds(500)};
        EXPECT_FALSE(probeDurationSeconds(failing.ffmpeg, video, failing.probeTimeLimit).has_value())
            << body.toStdString();
    }
}

// Every length probe (the span check, the sync run, generation) is one that
// the close sequence kills: a probe stuck on a stalled share never outlives
// the program.
TEST_F(SpanCheckTest, AStuckProbeDiesWithTheProgram) {
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(u"ffmpeg"_s));
    test::writeScript(folder.filePath(u"ffmpeg"_s), u"ffprobe"_s, u"#!/bin/sh\nsleep 60\n"_s);
    const FfmpegLocator stuck(folder.path(), QString());
    ChildProcesses& children = ChildProcesses::instance();
    // The tracker is one shared instance and may already hold processes, so the test waits for the
    // number to grow past this count and does not expect a fixed one.
    const QList<qint64> before = children.trackedProcessIds();
    // The probe blocks its caller, so it runs on another thread. The lambda borrows local
    // variables by reference, which holds because the future from std::async waits for its task
    // when destroyed, even if an assertion below leaves the test early.
    auto probe =
        std::async(std::launch::async, [&] { return probeVideoDuration(stuck, video, std::chrono::seconds(60)); });
    // The stop has to come after the registration: the test is about killing a probe that is
    // already running and tracked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return children.trackedProcessIds().size() > before.size(); }, 10000))
        << "the probe was never registered to die with the program";
    children.stopChildProcesses();
    // Ten seconds is far below both the script's sleep and the probe's own limit of 60 s, so
    // finishing in this time shows that the stop ended it.
    ASSERT_EQ(probe.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const VideoDurationProbe said = probe.get();
    // A killed probe reports length 0 but not a missing ffprobe, so callers can tell the two
    // apart.
    EXPECT_EQ(said.durationMs, 0);
    EXPECT_FALSE(said.ffprobeMissing);
}

TEST_F(SpanCheckTest, RealProbeMeasuresAGeneratedClip) {
    const QString clip = dir.filePath(u"clip.mkv"_s);
    // Needs a working ffmpeg with the lavfi input and libx264; without them the test fails here
    // and is not skipped.
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=d=20:size=64x36:rate=5"_s, u"-c:v"_s,
                                 u"libx264"_s, u"-preset"_s, u"ultrafast"_s, clip}));
    const SpanCheckTools real{FfmpegLocator(std::nullopt, FfmpegLocator::defaultSystemFolder())};
    const std::optional<double> duration = probeDurationSeconds(real.ffmpeg, clip, real.probeTimeLimit);
    ASSERT_TRUE(duration.has_value());
    EXPECT_NEAR(*duration, 20.0, 0.5);
    const QString subtitle = test::writeFile(dir.path(), u"clip.srt"_s, srtEndingAt("00:00:08,000"));
    // 20 s of video against a last time of 8 s leaves 12 s, half of which is 6. The tolerance is
    // half of that on the duration, because the estimate halves any error in it.
    EXPECT_NEAR(checkSubtitleSpan(clip, subtitle, real).suggestedOffset, 6.0, 0.25);
}

TEST_F(SpanCheckTest, LibraryWalkChecksEpisodesThenFilmsWithSubtitles) {
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    // This one ends at 1310 s, 10 s short, and gives 5.0. The next ends at 1319 s, within the
    // tolerance, and gives 0.
    const QString shortSrt = test::writeFile(dir.path(), u"short.srt"_s, srtEndingAt("00:21:50,000"));
    const QString fineSrt = test::writeFile(dir.path(), u"fine.srt"_s, srtEndingAt("00:21:59,000"));

    // The film is saved before the episodes, so the expected order, episodes first, cannot simply
    // come from the order of saving.
    LibraryMovie film;
    film.filePath = dir.filePath(u"Film.mkv"_s);
    film.fileName = u"Film.mkv"_s;
    film.extension = u".mkv"_s;
    film.hasSubtitle = true;
    film.subtitlePath = fineSrt;
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    // The video files named in these rows are never created: the scripted ffprobe answers for any
    // path, and the walk takes its paths from the database.
    const auto episode = [&](const QString& name, bool has, std::optional<QString> subtitle) {
        LibraryEpisode row;
        row.filePath = dir.filePath(name);
        row.fileName = name;
        row.extension = u".mkv"_s;
        row.hasSubtitle = has;
        row.subtitlePath = std::move(subtitle);
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
    };
    episode(u"E1.mkv"_s, true, shortSrt);
    episode(u"E2.mkv"_s, false, shortSrt);  // not flagged: skipped
    // Flagged but without a path, the reverse of E2. A row needs both the flag and a path to be
    // checked.
    episode(u"E3.mkv"_s, true, std::nullopt);

    // The result is kept and the database closed before the assertions, since a failing ASSERT
    // returns at once and would skip the close.
    const auto checked = checkLibrarySubtitleSpans(*database, fixedDuration());
    (void)closeLibraryDatabase(database);
    ASSERT_TRUE(checked.has_value()) << checked.error().toStdString();
    // Comparing the whole vector also fixes the order and the length. The film appears with an
    // estimate of 0, so the walk reports subtitles that fit as well as those that do not.
    EXPECT_EQ(*checked, (std::vector<SubtitleSpanCheck>{{dir.filePath(u"E1.mkv"_s), shortSrt, {5.0}},
                                                        {dir.filePath(u"Film.mkv"_s), fineSrt, {0.0}}}));
}

}  // namespace
}  // namespace vlx
