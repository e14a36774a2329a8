// Ad-break detection: reading FFmpeg's black and silence reports, combining
// them, and a real scan of a generated clip with a black, silent stretch in
// its middle stored beside the file's other segments.
#include "app/media/player/ad_break_detection.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_item_segments.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Checks ad-break detection from its pure parts up to a full scan. The first two tests feed spans
// and FFmpeg log text to the combining and parsing functions. The fixture then has FFmpeg generate
// small clips, stores older segments for them and runs the detector, so that the rows left in the
// database show whether a scan replaced them or kept them.
TEST(AdBreakCombination, OverlapAndLengthDecideAndNeighboursMerge) {
    struct Case {
        std::vector<SilenceSpan> black;
        std::vector<SilenceSpan> silences;
        std::vector<SilenceSpan> expected;
    };
    // A pair counts when black and silence overlap enough and their union is long enough. In the
    // second case the overlap is 400 ms, but 10000 to 10600 is only 600 ms; in the third, 500 ms
    // of overlap gives 10000 to 11500. One black span over two silences yields one result, and
    // spans four seconds apart stay separate.
    const Case cases[] = {
        {{{10000, 12000}}, {{11900, 12500}}, {}},  // 100 ms overlap
        {{{10000, 10500}}, {{10100, 10600}}, {}},  // union of 600 ms
        {{{10000, 11000}}, {{10500, 11500}}, {{10000, 11500}}},
        {{{10000, 11000}, {11700, 13000}}, {{10500, 11500}, {11600, 12800}}, {{10000, 13000}}},  // 200 ms apart
        {{{10000, 20000}}, {{11000, 12000}, {15000, 16000}}, {{10000, 20000}}},
        {{{0, 1000}, {5000, 6000}}, {{0, 1000}, {5000, 6000}}, {{0, 1000}, {5000, 6000}}},
    };
    for (const Case& c : cases) {
        const std::vector<SilenceSpan> found = combineBlackAndSilence(c.black, c.silences);
        QStringList texts;
        // Lists the spans found, so a failure shows numbers instead of raw structs.
        for (const SilenceSpan& s : found) texts << QStringLiteral("%1..%2 ms").arg(s.startMs).arg(s.endMs);
        EXPECT_EQ(found, c.expected) << texts.join(u' ').toStdString();
    }
}

TEST(AdBreakMarkers, PairsStartsWithTheirEndsAndRoundsToMilliseconds) {
    // One complete pair sits among broken ones: an end with no start, an end at 19 before its
    // start at 20, and a start that never ends. These are dropped, and 12.3456 s rounds up to
    // 12346 ms.
    const QString output = QStringLiteral(
        "[silencedetect @ 0x1] silence_end: 3.0 | silence_duration: 3\n"
        "[silencedetect @ 0x1] silence_start: 12.3456\n"
        "[silencedetect @ 0x1] silence_end: 14.5 | silence_duration: 2.1544\n"
        "[silencedetect @ 0x1] silence_start: 20\n"
        "[silencedetect @ 0x1] silence_end: 19 | silence_duration: -1\n"
        "[silencedetect @ 0x1] silence_start: 30\n");
    EXPECT_EQ(parseSilenceLog(output), (std::vector<SilenceSpan>{{12346, 14500}}));
    // The black report puts start and end on one line with no space after the colon, and the same
    // parser reads it when given the "black" prefix.
    const QString black = QStringLiteral("[blackdetect @ 0x2] black_start:4 black_end:6.04 black_duration:2.04\n");
    EXPECT_EQ(parseDetectorLog(black, QStringLiteral("black")), (std::vector<SilenceSpan>{{4000, 6040}}));
}

// Gives each test its own folder and database, so the stored segments of one test cannot reach
// another.
class AdBreakScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Picture and tone, then `breakSeconds` of black and silence, then picture and tone again.
    QString clipWithBreak(const QString& name, int breakSeconds) {
        const QString path = dir.filePath(name);
        QStringList arguments{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")};
        // FFmpeg numbers its inputs in the order they are added, and the filter strings refer to
        // them by that number. Adding a source in another place changes what [2:v] and [3:a] mean.
        const auto input = [&](const QString& source) {
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << source;
        };
        input(QStringLiteral("testsrc=d=3:size=160x120:rate=10"));
        input(QStringLiteral("sine=f=440:d=3:sample_rate=44100"));
        if (breakSeconds > 0) {
            // Size and frame rate repeat those of the test picture, because concat joins only
            // pictures of equal size.
            input(QStringLiteral("color=black:d=%1:size=160x120:rate=10").arg(breakSeconds));
            input(QStringLiteral("anullsrc=d=%1:sample_rate=44100:channel_layout=mono").arg(breakSeconds));
            // Inputs 0 and 1 are used twice, before and after the break. With a break of 2 seconds
            // the clip is 3 + 2 + 3 seconds long, and the break runs from 3 to 5 seconds.
            arguments << QStringLiteral("-filter_complex")
                      << QStringLiteral("[0:v][1:a][2:v][3:a][0:v][1:a]concat=n=3:v=1:a=1[v][a]");
        } else {
            arguments << QStringLiteral("-filter_complex") << QStringLiteral("[0:v][1:a]concat=n=1:v=1:a=1[v][a]");
        }
        arguments << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]")
                  << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a")
                  << QStringLiteral("aac") << path;
        // EXPECT is used because ASSERT cannot be used in a function that returns a value; after a
        // failure the path is returned all the same.
        EXPECT_TRUE(ProcessRunner().run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"), arguments, 60s)).succeeded());
        return path;
    }
    // A failed query also gives an empty list, so callers compare against an expected count above
    // zero.
    std::vector<MediaItemSegment> segmentsOf(const QString& path) {
        auto rows = database->run([&](DbSession& session) { return segmentsOfFile(session, path); });
        return rows ? *rows : std::vector<MediaItemSegment>{};
    }
    // Leaves two rows that a scan could replace: an intro from 0 to 1500 ms and an old ad break
    // from 500 to 900 ms.
    void storeIntroAndOldBreak(const QString& path) {
        const QDateTime now = QDateTime::currentDateTime();
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return replaceSegmentsOfFile(
                session, path,
                {mediaItemSegmentInsert(path, QStringLiteral("intro"), 0, 1500, 0.9, now),
                 mediaItemSegmentInsert(path, QStringLiteral("ad_break"), 500, 900, 0.82, now)});
        }));
        // Marks the intro as accepted by a reviewer, so the tests also show what a scan does to
        // reviewed rows.
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return session.write("UPDATE media_item_segments SET review_status = 'accepted' WHERE kind = 'intro'", {},
                                 {{QStringLiteral("media_item_segments"), TableChangeKind::Update}});
        }));
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // The second argument is the folder searched for the tools; a folder that does not exist
    // stands for a machine without FFmpeg.
    FfmpegLocator locator{std::nullopt, QStringLiteral("/usr/bin")};
};

TEST_F(AdBreakScanTest, ABlackSilentStretchReplacesEverySegmentOfTheFile) {
    const QString clip = clipWithBreak(QStringLiteral("recording.mkv"), 2);
    storeIntroAndOldBreak(clip);
    const AdBreakDetector detector(database, locator);
    const Result<int> found = detector.detectAdBreaks(clip);
    ASSERT_TRUE(found) << found.error().toStdString();
    EXPECT_EQ(*found, 1);
    EXPECT_EQ(adBreakResultTitle(*found), QStringLiteral("Detected 1 segment"));

    const std::vector<MediaItemSegment> rows = segmentsOf(clip);
    // One row is left out of three candidates: the accepted intro and the old break are both gone.
    ASSERT_EQ(rows.size(), 1u);
    const MediaItemSegment& adBreak = rows[0];
    EXPECT_EQ(adBreak.kind, QStringLiteral("ad_break"));
    // At 10 frames per second the picture changes in steps of 100 ms, so 300 ms allows for a few
    // frames of drift.
    EXPECT_NEAR(static_cast<double>(adBreak.startMs), 3000.0, 300.0);
    EXPECT_NEAR(static_cast<double>(adBreak.endMs), 5000.0, 300.0);
    // The old break was stored with this same confidence, so it is the start and end above that
    // prove the row is new.
    EXPECT_DOUBLE_EQ(adBreak.confidence, 0.82);
    EXPECT_EQ(adBreak.detectorSignalsJson, QStringLiteral(R"({"signals":["black_frames","silence"]})"));
    EXPECT_EQ(adBreak.reviewStatus, QStringLiteral("pending"));
}

TEST_F(AdBreakScanTest, AScanThatFindsNothingLeavesTheStoredSegmentsAndNoFfmpegFindsNothing) {
    const QString clip = clipWithBreak(QStringLiteral("plain.mkv"), 0);
    storeIntroAndOldBreak(clip);
    const Result<int> found = AdBreakDetector(database, locator).detectAdBreaks(clip);
    ASSERT_TRUE(found);
    // Finding nothing is a success with a count of 0, and in that case nothing is written: both
    // stored rows are still there.
    EXPECT_EQ(*found, 0);
    EXPECT_EQ(adBreakResultTitle(0), QStringLiteral("No ad breaks detected"));
    EXPECT_EQ(segmentsOf(clip).size(), 2u);
    const AdBreakDetector withoutTools(database, FfmpegLocator(std::nullopt, dir.filePath(QStringLiteral("none"))));
    // Missing tools also give 0 and not an error, so a caller cannot tell this from a clip without
    // breaks.
    EXPECT_EQ(withoutTools.detectAdBreaks(clip), Result<int>(0));
}

}  // namespace
