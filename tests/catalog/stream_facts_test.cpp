// Stream facts read from ffprobe's JSON: the tables, the frame rate (read or
// measured), the transcode queue's summary and FFmpeg's logged duration.
#include "app/catalog/scan/stream_facts.h"
#include "app/core/json.h"

#include "app/core/process_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {


// The entries cover the cases a reader has to tell apart: index 0 is a video stream only because
// cover art is attached to it, "junk" is no object at all, and index 4 is a video that carries no
// disposition. The tables should come from index 1 and index 2, while the summary counts indexes 1
// and 4 as pictures and lists 2, 3 and 5 as tracks. Changing an entry here shifts the expected
// values in two tests.
const char* kCoverArtFirst = R"({"streams":[
  {"index":0,"codec_type":"video","codec_name":"mjpeg","width":600,"height":600,"disposition":{"attached_pic":1}},
  "junk",
  {"index":1,"codec_type":"video","codec_name":"h264","width":1920,"height":1080,"has_b_frames":2,
   "avg_frame_rate":"24000/1001","closed_captions":false,"tags":{"language":"eng"},"disposition":{"attached_pic":0}},
  {"index":2,"codec_type":"audio","codec_name":"aac","channels":2,"tags":{"language":"eng"}},
  {"index":3,"codec_type":"audio","codec_name":"ac3","channels":6},
  {"index":4,"codec_type":"video","codec_name":"hevc"},
  {"index":5,"codec_type":"subtitle","codec_name":"subrip"}],
 "format":{"duration":"5400.250000","bit_rate":"8000000","format_name":"matroska,webm","tags":{"title":"x"}}})";

// Picking is by kind and not by position: the attached picture comes before the h264 stream and
// must be passed over, and the aac track wins over the later ac3 track. Each table is flat text,
// so numbers arrive as strings and nested objects such as tags are left out.
TEST(StreamFacts, TablesHoldTheFirstRealVideoTheFirstAudioAndTheContainerFlat) {
    const StreamFacts facts = pickStreamFacts(Json::parse(kCoverArtFirst));
    EXPECT_EQ(facts.video.value(QStringLiteral("codec_name")), QStringLiteral("h264"));
    EXPECT_EQ(facts.video.value(QStringLiteral("width")), QStringLiteral("1920"));
    // A JSON boolean becomes the word "false". It is kept as a value, so a stated false can still
    // be told from a key that was absent.
    EXPECT_EQ(facts.video.value(QStringLiteral("closed_captions")), QStringLiteral("false"));
    EXPECT_FALSE(facts.video.contains(QStringLiteral("tags")));
    EXPECT_FALSE(facts.video.contains(QStringLiteral("disposition")));
    EXPECT_EQ(facts.audio.value(QStringLiteral("codec_name")), QStringLiteral("aac"));
    EXPECT_EQ(facts.format.value(QStringLiteral("format_name")), QStringLiteral("matroska,webm"));
    EXPECT_FALSE(facts.format.contains(QStringLiteral("tags")));
}

TEST(StreamFacts, ProbeWithoutStreamsOrFormatGivesEmptyTables) {
    // The three texts are missing keys, keys holding the wrong kind of container, and a streams
    // array whose elements are not objects. None of them may throw: both readers have to answer
    // with empty results.
    for (const char* text : {R"({})", R"({"streams":{},"format":[]})", R"({"streams":[1,"a",null],"format":"x"})"}) {
        const StreamFacts facts = pickStreamFacts(Json::parse(text));
        EXPECT_TRUE(facts.video.isEmpty() && facts.audio.isEmpty() && facts.format.isEmpty()) << text;
        const StreamSummary summary = summarizeStreams(Json::parse(text));
        EXPECT_EQ(summary.videoStreamCount, 0) << text;
        EXPECT_FALSE(summary.durationSeconds) << text;
        EXPECT_TRUE(summary.inventory.empty()) << text;
    }
}

TEST(StreamFacts, FrameRateComesFromTheAverageElseTheRealRate) {
    struct Case {
        QString average;
        QString real;
        std::optional<double> rate;
    };
    // The average is tried first, so 25/1 wins over 50/1. When it cannot be used, as with 0/0, the
    // real rate is read: 24000/1001 is about 23.976. A bare number such as 30 is accepted, but a
    // third part, letters, a zero denominator or a negative value make a rate unusable, and with
    // both unusable the answer is empty.
    const Case cases[] = {
        {QStringLiteral("25/1"), QStringLiteral("50/1"), 25.0},
        {QStringLiteral("0/0"), QStringLiteral("24000/1001"), 24000.0 / 1001},
        {QString(), QStringLiteral("30"), 30.0},
        {QStringLiteral("1/2/3"), QStringLiteral("x/1"), std::nullopt},
        {QStringLiteral("25/0"), QStringLiteral("-25"), std::nullopt},
        {QStringLiteral("25/-1"), QString(), std::nullopt},
        {QString(), QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        StreamTable video;
        // An empty string in a case means that the key is left out of the table, so these rows
        // test an absent rate and not an empty one.
        if (!c.average.isEmpty()) video.insert(QStringLiteral("avg_frame_rate"), c.average);
        if (!c.real.isEmpty()) video.insert(QStringLiteral("r_frame_rate"), c.real);
        const auto rate = readFrameRate(video);
        // Presence is compared first. After that the fallback of -1 lets two empty answers compare
        // equal, and it cannot hide a difference because both sides are known to agree on having a
        // value.
        ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.average.toStdString() << " " << c.real.toStdString();
        EXPECT_DOUBLE_EQ(rate.value_or(-1), c.rate.value_or(-1));
    }
}

// The times are written from the last frame down to the first, so a reader that took the first and
// last lines as start and end would get a negative span. With a count of 72 and a step of 1/24 the
// first line is 2.958333 and the last is 0.000000. The tail ends each line and lets a test add a
// separator or other line breaks.
QByteArray frameTimes(int count, double step, const char* tail = "\n") {
    QByteArray output;
    for (int i = count - 1; i >= 0; --i) output += QByteArray::number(i * step, 'f', 6) + tail;
    return output;
}

TEST(StreamFacts, FrameRateIsMeasuredFromEnoughSpreadFrameTimes) {
    // 72 times enclose 71 intervals, and 71 / 2.958333 gives 24. Dividing the number of times by
    // the span would give about 24.34 and fail. The trailing commas, carriage returns, blank line
    // and unreadable word must be ignored, and the tolerance covers the rounding to six decimals.
    const auto rate = frameRateFromFrameTimes(frameTimes(72, 1.0 / 24, ",\r\n") + "garbage\n\n");
    ASSERT_TRUE(rate);
    EXPECT_NEAR(*rate, 24.0, 1e-4);
    // Seven times 0.042 s apart would work out at a believable 23.8 frames a second, yet they span
    // only 0.252 s and are too little to go by.
    EXPECT_FALSE(frameRateFromFrameTimes(frameTimes(7, 0.042)));
    // Ten equal times span zero seconds, so there is nothing to divide by and the answer has to be
    // empty.
    EXPECT_FALSE(frameRateFromFrameTimes(QByteArray("1.0\n").repeated(10)));
    EXPECT_FALSE(frameRateFromFrameTimes(frameTimes(10, 0.001)));  // 1000 frames a second
    EXPECT_FALSE(frameRateFromFrameTimes(frameTimes(10, 2.0)));    // one frame in two seconds
}

TEST(StreamFacts, SummaryCountsRealPicturesAndListsTracks) {
    const StreamSummary summary = summarizeStreams(Json::parse(kCoverArtFirst));
    // Index 4 counts although it has no disposition: only a stream marked as an attached picture
    // is taken out, so a missing mark means a real picture.
    EXPECT_EQ(summary.videoStreamCount, 2);
    ASSERT_TRUE(summary.durationSeconds);
    EXPECT_DOUBLE_EQ(*summary.durationSeconds, 5400.25);
    // The inventory holds the two audio tracks and the subtitle in stream order. Video streams are
    // counted but not listed, which is why the subtitle, stream index 5, sits at position 2.
    ASSERT_EQ(summary.inventory.size(), 3u);
    EXPECT_EQ(summary.inventory[2].kind, QStringLiteral("subtitle"));
    // A channel count given as text is an error here and is not converted to 6. This is stricter
    // than the handling of non-object stream entries, which are skipped.
    EXPECT_THROW(summarizeStreams(Json::parse(R"({"streams":[{"codec_type":"audio","channels":"6"}]})")),
                 std::runtime_error);
}

TEST(StreamFacts, FfmpegLogLinesGiveTheTotalDuration) {
    // The first line works out as 1 * 3600 + 2 * 60 + 3.5 = 3723.5 seconds. The space after the
    // colon and the fraction are both optional. A progress line also holds a clock time, but its
    // "time=" is the position reached and must not be taken for the total.
    const std::pair<QString, std::optional<double>> cases[] = {
        {QStringLiteral("  Duration: 01:02:03.50, start: 0.000000, bitrate: 538 kb/s"), 3723.5},
        {QStringLiteral("Duration:00:00:04"), 4.0},
        {QStringLiteral("  Duration: N/A, start: 0.000000"), std::nullopt},
        {QStringLiteral("frame=  100 fps= 25 time=00:00:04.00"), std::nullopt},
    };
    for (const auto& [line, seconds] : cases) {
        const auto read = readFfmpegDuration(line);
        ASSERT_EQ(read.has_value(), seconds.has_value()) << line.toStdString();
        EXPECT_DOUBLE_EQ(read.value_or(-1), seconds.value_or(-1)) << line.toStdString();
    }
}

// This test runs the real tools, so ffmpeg and ffprobe must be found by name on the machine. It
// makes a two-second clip with one video, one audio and one subtitle track, then sends it through
// measuring, picking and summarizing.
TEST(StreamFacts, RealClipIsMeasuredAndSummarized) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString subtitles = dir.filePath(QStringLiteral("s.srt"));
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    // Closing writes out what QFile still buffers; without it the ffmpeg process could read an
    // empty or partial subtitle file.
    srt.close();
    // A name with a colon and a leading "-" must still reach ffprobe as a file.
    const QString clip = dir.filePath(QStringLiteral("-clip:1.mkv"));
    const ProcessRunner runner;
    // The "-nostdin" option keeps ffmpeg from waiting on a terminal, and the "file:" prefix stops
    // it from reading the part of the name before the colon as a protocol. The codecs are named
    // outright because the checks below expect h264 and subrip.
    const auto ffmpeg = runner.run(ProcessRequest(QStringLiteral("ffmpeg"),
                                                  {QStringLiteral("-nostdin"),
                                                   QStringLiteral("-v"),
                                                   QStringLiteral("error"),
                                                   QStringLiteral("-y"),
                                                   QStringLiteral("-f"),
                                                   QStringLiteral("lavfi"),
                                                   QStringLiteral("-i"),
                                                   QStringLiteral("testsrc2=size=160x90:rate=25:duration=2"),
                                                   QStringLiteral("-f"),
                                                   QStringLiteral("lavfi"),
                                                   QStringLiteral("-i"),
                                                   QStringLiteral("sine=duration=2"),
                                                   QStringLiteral("-i"),
                                                   subtitles,
                                                   QStringLiteral("-c:v"),
                                                   QStringLiteral("libx264"),
                                                   QStringLiteral("-preset"),
                                                   QStringLiteral("ultrafast"),
                                                   QStringLiteral("-c:a"),
                                                   QStringLiteral("aac"),
                                                   QStringLiteral("-c:s"),
                                                   QStringLiteral("srt"),
                                                   QStringLiteral("-metadata:s:a:0"),
                                                   QStringLiteral("language=ger"),
                                                   QStringLiteral("file:") + clip},
                                                  std::chrono::seconds(60)));
    ASSERT_TRUE(ffmpeg.succeeded()) << ffmpeg.standardError.toStdString();

    const auto rate = measureFrameRate(runner, QStringLiteral("ffprobe"), clip);
    ASSERT_TRUE(rate);
    EXPECT_NEAR(*rate, 25.0, 0.01);
    // A file that cannot be probed gives an empty rate and no exception.
    EXPECT_FALSE(measureFrameRate(runner, QStringLiteral("ffprobe"), dir.filePath(QStringLiteral("missing.mkv"))));

    const auto probe = runner.run(ProcessRequest(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
         QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("file:") + clip},
        std::chrono::seconds(30)));
    ASSERT_TRUE(probe.succeeded());
    const Json json = Json::parse(probe.standardOutput.toStdString());
    const StreamFacts facts = pickStreamFacts(json);
    EXPECT_EQ(facts.video.value(QStringLiteral("codec_name")), QStringLiteral("h264"));
    // This rate is read from the fraction ffprobe reports, so it is held to a much tighter
    // tolerance than the one measured from frame times above.
    EXPECT_NEAR(readFrameRate(facts.video).value_or(0), 25.0, 1e-9);
    const StreamSummary summary = summarizeStreams(json);
    EXPECT_EQ(summary.videoStreamCount, 1);
    // AAC is coded in frames of a fixed size, so the clip need not end at exactly two seconds.
    EXPECT_NEAR(summary.durationSeconds.value_or(0), 2.0, 0.2);
    ASSERT_EQ(summary.inventory.size(), 2u);
    // The video is not in the inventory, so the audio track comes first, followed by the subtitle.
    // The encoder is called "srt" on the command line, but ffprobe reports the codec as "subrip".
    EXPECT_EQ(summary.inventory[0].language, QStringLiteral("ger"));
    EXPECT_EQ(summary.inventory[1].codec, QStringLiteral("subrip"));
}

}  // namespace
}  // namespace vlx
