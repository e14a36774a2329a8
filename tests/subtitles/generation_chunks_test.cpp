// Cutting a video's audio for recognition: the plan's cuts and sub chunks,
// and the FFmpeg and ffprobe runs on a generated clip.
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/subtitles/generation/chunk_planning.h"
#include "app/subtitles/generation/generation_audio.h"
#include "app/subtitles/video_duration_probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Keeps only the end of each super chunk, which is where the cuts fall.
std::vector<qint64> chunkEnds(const ChunkPlan& plan) {
    std::vector<qint64> ends;
    for (const SuperChunk& chunk : plan.superChunks) ends.push_back(chunk.endMs);
    return ends;
}

TEST(GenerationChunks, CutsLandInTheNearestSilenceWithinTheSlackElseAtTheTarget) {
    // The default options aim for a cut every 420000 ms and accept the middle of a silence up to
    // 90000 ms away, so the first window opens at 330000.
    const ChunkPlanOptions options;
    // Targets count from the last real cut. The silence 400000 to 401000 has its middle at 400500,
    // so the next target is 400500 + 420000 = 820500. At 329000 to 330000 the middle is 329500,
    // outside the window although the silence touches it; at 329000 to 331000 it is 330000 and
    // just counts. Middles at 410000 and 430000 are equally far from 420000, and the earlier wins.
    const struct Case {
        const char* name;
        std::vector<SilenceSpan> silences;
        qint64 total;
        std::vector<qint64> ends;
    } cases[] = {
        {"nothing known", {}, 0, {}},
        {"short file", {}, 60000, {60000}},
        {"first cut beyond the end", {}, 60001, {60001}},
        {"a short rest joins the last chunk", {}, 480000, {420000, 480000}},
        {"no silences", {}, 1000000, {420000, 840000, 1000000}},
        {"a silence near the target", {{400000, 401000}}, 1000000, {400500, 820500, 1000000}},
        {"ends at the window's edge", {{329000, 330000}}, 1000000, {420000, 840000, 1000000}},
        {"middle beyond the slack", {{329000, 330002}}, 1000000, {420000, 840000, 1000000}},
        {"middle at the slack", {{329000, 331000}}, 1000000, {330000, 750000, 1000000}},
        {"the earlier of two equally near", {{409000, 411000}, {429000, 431000}}, 1000000, {410000, 830000, 1000000}},
        {"too short to cut in", {{400000, 400299}}, 1000000, {420000, 840000, 1000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkPlan plan = planChunks(options, c.silences, c.total);
        EXPECT_EQ(chunkEnds(plan), c.ends);
        // Each chunk must start where the one before ended, beginning at 0; a gap would leave
        // speech unrecognized.
        qint64 start = 0;
        for (const SuperChunk& chunk : plan.superChunks) {
            EXPECT_EQ(chunk.startMs, start) << "super chunks leave no gap";
            start = chunk.endMs;
        }
    }
}

// planDependsOnSilences lets a caller know from the length alone whether silences can change the
// plan. Each case compares its answer with the plan itself, made once with silences and once
// without.
TEST(GenerationChunks, SilencesMatterToAPlanOnlyWhenACutCanFallBeforeTheEnd) {
    // Silences everywhere, also past the file's end, for the cases they must not change.
    const auto everywhere = [](qint64 total) {
        std::vector<SilenceSpan> silences;
        for (qint64 at = 0; at < total + 600000; at += 1000) silences.push_back({at, at + 400});
        return silences;
    };
    const ChunkPlanOptions usual;
    ChunkPlanOptions noSlack = usual;
    // A negative slack leaves no window around the target, so no silence can be chosen however
    // long the file is.
    noSlack.slackMs = -1;
    const struct Case {
        const char* name;
        ChunkPlanOptions options;
        qint64 total;
        std::vector<SilenceSpan> silences;
        // The border lies at 330000, where the first window opens. A file of that length has no
        // room for an earlier cut; one of 330001 ms does, and the silence 329700 to 330300 has its
        // middle right at 330000.
        bool depends;
    } cases[] = {
        {"no longer than the shortest super chunk", usual, 60000, everywhere(60000), false},
        {"the first cut's window beyond the end", usual, 60046, everywhere(60046), false},
        {"the window opening at the end", usual, 330000, everywhere(330000), false},
        {"a negative slack", noSlack, 1000000, everywhere(1000000), false},
        {"a cut a silence can move", usual, 330001, {{329700, 330300}}, true},
        {"a long file", usual, 1000000, {{400000, 401000}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planDependsOnSilences(c.options, c.total), c.depends);
        EXPECT_EQ(planChunks(c.options, c.silences, c.total) != planChunks(c.options, {}, c.total), c.depends);
    }
}

// Sub chunks are 30000 ms long and the last takes the rest, so 65000 ms give three, ending with
// 60000 to 65000. From the second super chunk on, the audio starts 2000 ms before the cut: 420000
// becomes 418000. Up to 840000 that makes fourteen full pieces and a last one from 838000.
TEST(GenerationChunks, SubChunksCoverTheAudioWithTheOverlapBeforeLaterChunks) {
    const ChunkPlanOptions options;
    const SuperChunk first = makeSuperChunk(65000, 0, options, 0);
    ASSERT_EQ(first.subChunks.size(), 3u);
    EXPECT_EQ(first.subChunks[2], (SubChunk{60000, 65000}));
    const ChunkPlan plan = planChunks(options, {}, 1000000);
    const SuperChunk& second = plan.superChunks[1];
    EXPECT_EQ(second.audioStartMs, 418000);
    ASSERT_EQ(second.subChunks.size(), 15u);
    EXPECT_EQ(second.subChunks.front(), (SubChunk{418000, 448000}));
    EXPECT_EQ(second.subChunks.back(), (SubChunk{838000, 840000}));

    // Here the slack exceeds the target, so a window can open before the chunk starts, and a sub
    // chunk length of 0 would never advance a loop. The plan must still end, at the file's length.
    ChunkPlanOptions odd;
    odd.targetSuperChunkMs = 1000;
    odd.slackMs = 5000;
    odd.subChunkMs = 0;
    odd.minSuperChunkMs = 0;
    const ChunkPlan stillEnds = planChunks(odd, {{100, 200}}, 3000);
    EXPECT_EQ(stillEnds.superChunks.back().endMs, 3000) << "options nobody checked still give a finite plan";
}

TEST(GenerationChunks, DurationReportsReadTheFormatLengthOnly) {
    // The length may be a string or a number of seconds and is rounded to milliseconds: 2.0625 s
    // is 2062.5 ms and becomes 2063. Zero, negative, unreadable and overflowing values, and
    // reports without a format, all give 0, so 0 means that no length is known.
    const std::pair<const char*, qint64> reports[] = {
        {R"({"format": {"duration": "2.0625"}})", 2063},  // a half ms goes up
        {R"({"format": {"duration": 12.5}})", 12500},
        {R"({"format": {"duration": "0.0004"}})", 0},
        {R"({"format": {"duration": 0}})", 0},
        {R"({"format": {"duration": -3}})", 0},
        {R"({"format": {"duration": "long"}})", 0},
        {R"({"format": {"duration": 1e300}})", 0},
        {R"({"streams": []})", 0},
        {"not json", 0},
    };
    for (const auto& [report, milliseconds] : reports) EXPECT_EQ(parseProbeDuration(report), milliseconds) << report;

    // The message depends on what the probe left behind: an error text is quoted, an empty probe
    // is reported as having returned nothing, and a missing ffprobe gets advice on installing it
    // instead of a remark about the file.
    DurationProbe said;
    said.error = u"moov atom not found"_s;
    EXPECT_EQ(durationFailureMessage(said, u"/m/a.mp4"_s),
              u"Couldn't read the audio duration of /m/a.mp4. ffprobe said: moov atom not found The file may be "
              u"truncated or still copying — a partial MP4 reports \"moov atom not found\" — or it may use an "
              u"unsupported codec."_s);
    EXPECT_TRUE(durationFailureMessage({}, u"/m/a.mp4"_s).contains(u" ffprobe returned nothing. "_s));
    DurationProbe missing;
    missing.ffprobeMissing = true;
    EXPECT_EQ(durationFailureMessage(missing, u"/m/a.mp4"_s),
              u"FFmpeg not available — subtitle generation needs FFmpeg/ffprobe to read the audio. Install the "
              u"\"ffmpeg\" package with your system's package manager, then try again."_s);
}

// A clip of tone, one second of silence, tone: 5 s in all.
TEST(GenerationChunks, FfmpegFindsTheSilenceTheLengthAndTheSamplesOfASpan) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = QDir(dir.path()).filePath(u"clip.mkv"_s);
    const ProcessResult made = ProcessRunner().run(
        ProcessRequest(u"/usr/bin/ffmpeg"_s,
                       {u"-hide_banner"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=2"_s,
                        u"-f"_s, u"lavfi"_s, u"-i"_s, u"anullsrc=r=44100:cl=mono:d=1"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                        u"sine=frequency=660:duration=2"_s, u"-filter_complex"_s, u"[0][1][2]concat=n=3:v=0:a=1"_s,
                        u"-c:a"_s, u"pcm_s16le"_s, clip},
                       std::chrono::seconds(60)));
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();
    const FfmpegLocator system(std::nullopt, u"/usr/bin"_s);

    // The silence was generated from 2 s to 3 s. The tolerance of 60 ms leaves room for where the
    // detector places its edges.
    const std::vector<SilenceSpan> silences = detectSilences(system.ffmpegPath(), clip);
    ASSERT_EQ(silences.size(), 1u);
    EXPECT_NEAR(static_cast<double>(silences[0].startMs), 2000.0, 60.0);
    EXPECT_NEAR(static_cast<double>(silences[0].endMs), 3000.0, 60.0);

    const DurationProbe length = probeDurationMs(system, clip);
    EXPECT_NEAR(static_cast<double>(length.durationMs), 5000.0, 50.0);
    EXPECT_FALSE(length.error);
    const std::vector<float> samples = decodeSpanSamples(system, clip, {1000, 1500});
    // Half a second at 16 kHz; the resampler may leave a few samples at the edge.
    EXPECT_NEAR(static_cast<double>(samples.size()), 8000.0, 32.0);
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.1f) << "the tone is there";
    // The span stays 200 ms inside the silence on both sides, so that inexact seeking or
    // resampling does not bring in the tone.
    const std::vector<float> quiet = decodeSpanSamples(system, clip, {2200, 2800});
    // An empty list has no largest element to dereference, so the test has to stop here.
    ASSERT_FALSE(quiet.empty());
    EXPECT_LT(*std::max_element(quiet.begin(), quiet.end()), 0.01f) << "the silence is silent";

    const QString broken = QDir(dir.path()).filePath(u"broken.mp4"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    // Closing writes out the buffered bytes before ffprobe opens the file.
    file.close();
    // A file that ffprobe rejects gives length 0 together with an error text, unlike the missing
    // tool below, which sets its own flag.
    const DurationProbe refused = probeDurationMs(system, broken);
    EXPECT_EQ(refused.durationMs, 0);
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.error->isEmpty());

    // Without FFmpeg, silences and samples come back empty, as they could for a file that has
    // none; only the duration probe says that the tool is missing.
    const FfmpegLocator none(std::nullopt, QString());
    EXPECT_TRUE(detectSilences(none.ffmpegPath(), clip).empty());
    EXPECT_TRUE(decodeSpanSamples(none, clip, {0, 1000}).empty());
    EXPECT_TRUE(probeDurationMs(none, clip).ffprobeMissing);
}

}  // namespace
}  // namespace vlx
