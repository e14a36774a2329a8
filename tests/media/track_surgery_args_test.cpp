// The remux that carries out a track plan, and the check of its result
// against the plan and the source.
#include "app/media/transcode/surgery/surgery_args.h"

#include "app/core/media_tool_input.h"
#include "tests/support/refusal_text.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The codec follows from the kind: "audio" gives aac, and anything else gives the picture subtitle
// codec.
MediaTrack argsStream(int index, const QString& kind) {
    MediaTrack track;
    track.index = index;
    track.kind = kind;
    track.codec = kind == u"audio"_s ? u"aac"_s : u"hdmv_pgs_subtitle"_s;
    return track;
}

// French (stream 2) kept before English (stream 1), English the default; two
// subtitles, the second forced and default.
TrackSurgeryPlan frenchFirstArgsPlan() {
    // The list order is the wanted output order, while the index in each track is its stream
    // number in the source. Stream 3 is dropped, so no map argument may name it.
    TrackSurgeryPlan plan;
    plan.keptAudio = {argsStream(2, u"audio"_s), argsStream(1, u"audio"_s)};
    plan.keptSubtitles = {argsStream(4, u"subtitle"_s), argsStream(5, u"subtitle"_s)};
    plan.dropped = {argsStream(3, u"audio"_s)};
    plan.defaultAudioIndex = 1;
    plan.defaultSubtitleIndex = 5;
    plan.forcedSubtitleIndices = {5};
    return plan;
}

TEST(TrackSurgeryArgs, KeptTracksAreMappedInPlanOrderAndEachGetsExplicitFlags) {
    const TrackSurgeryPlan plan = frenchFirstArgsPlan();
    // Disposition numbers count output streams of one type, not source streams. a:0 is source
    // stream 2 and loses the default flag, a:1 is stream 1 and gets it; s:1 is stream 5, both
    // default and forced. Flags are also taken away explicitly, because a stream copy would
    // otherwise carry over the source's own.
    const QStringList tail = {u"-map_metadata"_s, u"0"_s, u"-map_chapters"_s, u"0"_s, u"-c"_s, u"copy"_s,
                              u"-disposition:a:0"_s, u"-default"_s, u"-disposition:a:1"_s, u"+default"_s,
                              u"-disposition:s:0"_s, u"-default-forced"_s, u"-disposition:s:1"_s,
                              u"+default+forced"_s};
    const QStringList head = QStringList{u"-hide_banner"_s, u"-nostdin"_s, u"-y"_s} + localInput(u"/m/in.mkv"_s);
    const QStringList maps = {u"-map"_s, u"0:2"_s, u"-map"_s, u"0:1"_s, u"-map"_s, u"0:4"_s, u"-map"_s, u"0:5"_s};
    struct Case {
        QString output;
        QStringList expected;
    };
    // The output's extension picks the container rules. Matroska maps 0:V, which in ffmpeg leaves
    // out attached pictures, and adds attachments with 0:t?, where the question mark lets a file
    // without any pass. The MP4 family maps 0:v and no attachments. The upper-case .MP4 shows that
    // letter case does not matter.
    const Case cases[] = {
        {u"/m/out.mkv"_s,
         head + QStringList{u"-map"_s, u"0:V"_s} + maps + QStringList{u"-map"_s, u"0:t?"_s} + tail + QStringList{u"/m/out.mkv"_s}},
        {u"/m/out.MP4"_s, head + QStringList{u"-map"_s, u"0:v"_s} + maps + tail + QStringList{u"/m/out.MP4"_s}},
        {u"/m/out.m4v"_s, head + QStringList{u"-map"_s, u"0:v"_s} + maps + tail + QStringList{u"/m/out.m4v"_s}},
        {u"/m/out.mov"_s, head + QStringList{u"-map"_s, u"0:v"_s} + maps + tail + QStringList{u"/m/out.mov"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        EXPECT_EQ(trackSurgeryArgs(u"/m/in.mkv"_s, c.output, plan), c.expected);
    }
}

// Streams are numbered as in a file with video first, then audio, then subtitles. argsProbe(1, 3,
// 2, ...) gives audio 1 to 3 and subtitles 4 and 5, the numbers the sample plan uses. Video is
// only counted and never enters the inventory.
StreamSummary argsProbe(int video, int audio, int subtitles, std::optional<double> duration) {
    StreamSummary probe;
    probe.videoStreamCount = video;
    int index = video;
    for (int i = 0; i < audio; ++i) probe.inventory.push_back(argsStream(index++, u"audio"_s));
    for (int i = 0; i < subtitles; ++i) probe.inventory.push_back(argsStream(index++, u"subtitle"_s));
    probe.durationSeconds = duration;
    return probe;
}

TEST(TrackSurgeryArgs, AResultIsCheckedAgainstThePlanAndTheSourcesVideoAndRunningTime) {
    const TrackSurgeryPlan plan = frenchFirstArgsPlan();  // 2 audio, 2 subtitles kept
    // 42 minutes are 2520 s, and 1 % of that is the 25.2 s, so 20 s short passes and 40 s short
    // does not.
    const double film = 42 * 60;                       // tolerance 25.2 s
    struct Case {
        const char* name;
        StreamSummary result;
        StreamSummary source;
        // The expected refusal wording; nullopt means that the result is accepted.
        std::optional<QString> clause;
    };
    // For a one-minute source 1 % would be 0.6 s, yet 0.9 s short still passes and 1.5 s short
    // fails, so short files get a wider margin than the percentage. A source without a running
    // time leaves nothing to compare with, so a result without one is accepted. Several faults are
    // joined into one clause, in the order video, audio, subtitles.
    const Case cases[] = {
        {"a match", argsProbe(1, 2, 2, film), argsProbe(1, 3, 2, film), std::nullopt},
        {"20 s short of 42 minutes", argsProbe(1, 2, 2, film - 20), argsProbe(1, 3, 2, film), std::nullopt},
        {"40 s short of 42 minutes", argsProbe(1, 2, 2, film - 40), argsProbe(1, 3, 2, film),
         u"runs 41:20 where the original runs 42:00"_s},
        {"1.5 s short of a minute", argsProbe(1, 2, 2, 58.5), argsProbe(1, 3, 2, 60),
         u"runs 0:59 where the original runs 1:00"_s},
        {"0.9 s short of a minute", argsProbe(1, 2, 2, 59.1), argsProbe(1, 3, 2, 60), std::nullopt},
        {"no running time", argsProbe(1, 2, 2, std::nullopt), argsProbe(1, 3, 2, 60), u"has no running time"_s},
        {"source without a running time", argsProbe(1, 2, 2, std::nullopt), argsProbe(1, 3, 2, std::nullopt),
         std::nullopt},
        {"video and tracks lost", argsProbe(0, 1, 3, 60), argsProbe(1, 3, 2, 60),
         u"has 0 of 1 video stream, and has 1 audio track where 2 were to be kept, and has 3 subtitle tracks "
         u"where 2 were to be kept"_s},
        {"one of two videos", argsProbe(1, 2, 2, 60), argsProbe(2, 3, 2, 60), u"has 1 of 2 video streams"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalText(checkSurgeryResult(c.result, plan, c.source)), c.clause);
    }
}

TEST(TrackSurgeryArgs, RunningTimesReadAsMinutesOrHours) {
    // Seconds are rounded before they are split into minutes and hours: 59.6 becomes 60 and reads
    // 1:00 instead of 0:60, while 3599.4 becomes 3599 and stays at 59:59. Hours appear from 3600 s
    // on, and the minutes are then padded, as in 3723 = 1 h 2 min 3 s.
    const std::pair<double, const char*> cases[] = {
        {9, "0:09"}, {2467, "41:07"}, {59.6, "1:00"}, {3599.4, "59:59"}, {3723, "1:02:03"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(runningTimeText(seconds), QString::fromLatin1(text));
}

}  // namespace
}  // namespace vlx
