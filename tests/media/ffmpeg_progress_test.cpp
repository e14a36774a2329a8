// Reading ffmpeg's machine-readable progress report and its duration line.
#include "app/media/transcode/queue/ffmpeg_progress.h"
#include "app/catalog/scan/stream_facts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vlx;
using std::chrono::milliseconds;

// Feeds the lines one by one to a fresh reader and collects what its callback delivers. The
// callback writes into the local vector by reference, so a report has to arrive during addLine to
// be counted; nothing is flushed after the last line.
std::vector<FfmpegProgress> reportsOf(const QStringList& lines) {
    std::vector<FfmpegProgress> reports;
    FfmpegProgressReader reader([&](const FfmpegProgress& report) { reports.push_back(report); });
    for (const QString& line : lines) reader.addLine(line);
    return reports;
}

TEST(FfmpegProgressReader, EachBlockClosedByProgressMakesOneReport) {
    const auto reports = reportsOf({
        QStringLiteral("frame=250"), QStringLiteral("fps=49.87"), QStringLiteral("stream_0_0_q=28.0"),
        QStringLiteral("bitrate= 512.3kbits/s"), QStringLiteral("total_size=1048576"),
        QStringLiteral("out_time_us=5412345000"), QStringLiteral("out_time=01:30:12.345000"),
        QStringLiteral("speed=2.03x"), QStringLiteral("progress=continue"),
        // A block written before anything was encoded.
        QStringLiteral("frame=0"), QStringLiteral("fps=0.00"), QStringLiteral("total_size=N/A"),
        QStringLiteral("out_time=N/A"), QStringLiteral("speed=N/A"), QStringLiteral("progress=end"),
        QStringLiteral("frame=9"),  // no closing line: no report
    });
    // Three blocks are begun but only two are closed, so the trailing frame=9 must not surface. In
    // the first block 5412345000 microseconds and 01:30:12.345 state the same moment, 5412345 ms,
    // so this block doesn't show which of the two keys the reader takes.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].frame, 250);
    EXPECT_DOUBLE_EQ(reports[0].fps, 49.87);
    EXPECT_EQ(reports[0].time, milliseconds{5'412'345});
    EXPECT_DOUBLE_EQ(reports[0].speed, 2.03);
    EXPECT_EQ(reports[0].sizeBytes, 1'048'576);
    EXPECT_EQ(reports[0].fraction, 0.0) << "the fraction is the engine's, which knows the duration";
    EXPECT_EQ(reports[1], FfmpegProgress{}) << "N/A counts as not given";
}

TEST(FfmpegProgressReader, ClockAndDurationTexts) {
    // Half a millisecond rounds up to 1 ms, and a negative clock is held at zero instead of
    // becoming -23 ms. Text without the colon-separated form, such as 12.5, gives no value, which
    // callers can tell apart from a real zero.
    const std::vector<std::pair<QString, std::optional<milliseconds>>> clocks{
        {QStringLiteral("00:00:01.000000"), milliseconds{1000}},
        {QStringLiteral("01:30:12.345"), milliseconds{5'412'345}},
        {QStringLiteral("00:00:00.0005"), milliseconds{1}},
        {QStringLiteral("-00:00:00.023220"), milliseconds{0}},
        {QStringLiteral("N/A"), std::nullopt},
        {QStringLiteral("12.5"), std::nullopt},
    };
    for (const auto& [text, expected] : clocks) EXPECT_EQ(parseFfmpegClock(text), expected) << text.toStdString();

    EXPECT_EQ(readFfmpegDuration(QStringLiteral("  Duration: 00:01:00.50, start: 0.000000, bitrate: 9 kb/s")), 60.5);
    EXPECT_EQ(readFfmpegDuration(QStringLiteral("  Duration: 02:00:00.00, start: 0.0")), 7200.0);
    EXPECT_FALSE(readFfmpegDuration(QStringLiteral("  Duration: N/A, start: 0.000000, bitrate: N/A")));
    EXPECT_FALSE(readFfmpegDuration(QStringLiteral("Input #0, matroska,webm, from 'a.mkv':")));
}

}  // namespace

namespace {

// The sizes and positions a real 60 s encode reported (Matroska, x264): the
// header alone for the first seconds, then sizes that stand still between
// the muxer's flushes.
TEST(OutputSizeProjection, ProjectsOnlyFromBytesThatJustReachedTheDisk) {
    struct Step {
        std::optional<qint64> size;
        double fraction;
        std::optional<qint64> projected;
    };
    // A projection is size divided by fraction, rounded: 83151 / 0.128 gives 649617. The row at
    // 0.5307 shows why an unchanged size must not be used again: 262144 / 0.5307 would drop the
    // estimate to about 493959 although nothing new was written.
    const std::vector<Step> steps{
        {583, 0.0, std::nullopt},
        {583, 0.05, std::nullopt},        // the header at 5 %: no projection of 11 KB
        {std::nullopt, 0.08, std::nullopt},
        {40000, 0.10, std::nullopt},      // under the floor
        {83151, 0.128, 649617},
        {158518, 0.2167, 731509},
        {262144, 0.3527, 743249},
        {262144, 0.5307, 743249},         // standing still between flushes: kept
        {200000, 0.55, 743249},           // a smaller size (a rewritten header) never lowers it
        {524288, 0.5987, 875711},
    };
    // One object takes all the rows in order, because each expected value depends on the sizes
    // seen before it.
    OutputSizeProjection projection;
    for (const Step& step : steps) {
        FfmpegProgress report;
        report.sizeBytes = step.size;
        report.fraction = step.fraction;
        EXPECT_EQ(projection.update(report), step.projected) << step.fraction;
    }
    // After the reset 262144 counts as new bytes again and gives 262144 / 0.7 = 374491. Without
    // it, this size lies below the 524288 already seen and the old 875711 would stay.
    projection.reset();
    FfmpegProgress again;
    again.sizeBytes = 262144;
    again.fraction = 0.7;
    EXPECT_EQ(projection.update(again), std::optional<qint64>(374491));
}

}  // namespace
