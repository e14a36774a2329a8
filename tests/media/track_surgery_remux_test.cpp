// A track plan carried out by the real ffmpeg on a generated Matroska clip:
// the remuxed file holds the planned tracks in the planned order with the
// planned flags, and passes the result check.
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/media/transcode/surgery/picture_subtitles.h"
#include "app/media/transcode/surgery/surgery_args.h"
#include "tests/support/refusal_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// An exit code of -1 covers a run that did not end normally, so a check for 0 catches timeouts and
// crashes along with ordinary failures.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

ToolRun runSurgeryTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    ToolRun run;
    // After the kill a second, shorter wait lets the process end before the QProcess goes out of
    // scope. The early return keeps -1 as the exit code.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        run.errors = "did not finish within a minute";
        return run;
    }
    // Qt's exit code means something only after a normal exit, so a crash is turned into -1. The
    // two output channels are read separately, which keeps ffprobe's messages out of the JSON that
    // gets parsed.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

StreamSummary surgeryProbeOf(const QString& path) {
    const ToolRun run = runSurgeryTool(u"/usr/bin/ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_format"_s, u"-show_streams"_s,
                                                        u"-of"_s, u"json"_s, path});
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so need
    // a void function. A failed probe is reported here with the tool's messages, and the function
    // goes on to parse what it has.
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return summarizeStreams(parseUntrustedJson<Json>(run.output));
}

// Writes one cue from 0.5 s to 1.5 s, inside the two-second clip. It returns void so that ASSERT
// can be used, but a failed open leaves just this function and the caller carries on.
void writeSurgerySubtitle(const QString& path, const char* line) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("1\n00:00:00,500 --> 00:00:01,500\n") + line + "\n\n");
}

// Video, English audio (default), French commentary audio, an English and a
// second subtitle whose language tag is "../x".
QString makeSurgeryClip(const QDir& dir) {
    writeSurgerySubtitle(dir.filePath(u"a.srt"_s), "Hello");
    writeSurgerySubtitle(dir.filePath(u"b.srt"_s), "Hallo");
    const QString clip = dir.filePath(u"clip.mkv"_s);
    // Inputs are numbered in the order given: 0 is the picture, 1 and 2 the tones, 3 and 4 the
    // subtitle files. The map order makes them streams 0 to 4 of the clip. Dispositions are set
    // for each audio and subtitle track, so the default flags do not depend on what ffmpeg would
    // choose. The second subtitle is the default, and the plan later drops it.
    const QStringList args = {
        u"-hide_banner"_s, u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-y"_s,
        u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=duration=2:size=160x120:rate=10"_s,
        u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=220:duration=2"_s,
        u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=2"_s,
        u"-i"_s, dir.filePath(u"a.srt"_s), u"-i"_s, dir.filePath(u"b.srt"_s),
        u"-map"_s, u"0:v"_s, u"-map"_s, u"1:a"_s, u"-map"_s, u"2:a"_s, u"-map"_s, u"3:s"_s, u"-map"_s, u"4:s"_s,
        u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-c:a"_s, u"aac"_s, u"-c:s"_s, u"srt"_s,
        u"-metadata:s:a:0"_s, u"language=eng"_s, u"-metadata:s:a:1"_s, u"language=fre"_s,
        u"-metadata:s:a:1"_s, u"title=Director's Commentary"_s,
        u"-metadata:s:s:0"_s, u"language=eng"_s, u"-metadata:s:s:1"_s, u"language=../x"_s,
        u"-disposition:a:0"_s, u"default"_s, u"-disposition:a:1"_s, u"0"_s,
        u"-disposition:s:0"_s, u"0"_s, u"-disposition:s:1"_s, u"default"_s,
        clip};
    const ToolRun run = runSurgeryTool(u"/usr/bin/ffmpeg"_s, args);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return clip;
}

TEST(TrackSurgeryRemux, TheRealRemuxKeepsThePlannedTracksInOrderWithThePlannedFlags) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = makeSurgeryClip(QDir(dir.path()));
    const StreamSummary source = surgeryProbeOf(clip);
    ASSERT_EQ(source.videoStreamCount, 1);
    // Two audio and two subtitle tracks; the video stream is counted separately and is not in the
    // inventory.
    ASSERT_EQ(source.inventory.size(), 4u);
    ASSERT_TRUE(source.durationSeconds.has_value());
    EXPECT_EQ(source.inventory[3].language, u"../x"_s);  // Matroska keeps the tag as written
    // The tag ends up as a part of a sidecar's name, so a text that is no language code, here one
    // with path characters, is replaced by "und".
    EXPECT_EQ(sidecarLanguageTag(source.inventory[3]), u"und"_s);

    // French before English reverses the audio order of the clip and moves the default flag to the
    // French track. The rule against commentaries stays off, so that track is kept in spite of its
    // title. Streams 2, 1 and 3 are kept and 4 is dropped, which makes the plan runnable.
    TrackKeepRules rules;
    rules.keepAudioLanguages = {u"fre"_s, u"eng"_s};
    rules.keepSubtitleLanguages = {u"eng"_s};
    rules.defaultSubtitle = DefaultSubtitlePolicy::firstKept;
    const TrackSurgeryPlan plan = planTrackSurgery(source.inventory, rules);
    ASSERT_TRUE(canRunSurgery(plan));
    EXPECT_EQ(staleTrackPlanMessage(plan, source.inventory), std::nullopt);

    // The .mkv ending matters: the arguments are built for the container that the output's
    // extension names.
    const QString output = QDir(dir.path()).filePath(u"clip.surgery.mkv"_s);
    const ToolRun remux = runSurgeryTool(u"/usr/bin/ffmpeg"_s, trackSurgeryArgs(clip, output, plan));
    ASSERT_EQ(remux.exitCode, 0) << remux.errors.toStdString();

    const StreamSummary result = surgeryProbeOf(output);
    // The same check as for a finished job, here on real probes: one video stream, two audio
    // tracks, one subtitle and a running time close to the source's.
    EXPECT_EQ(refusalText(checkSurgeryResult(result, plan, source)), std::nullopt);
    ASSERT_EQ(result.inventory.size(), 3u);
    // The inventory follows the order of the output's streams, so positions 0 and 1 show that the
    // planned audio order was really written. Language and title must have moved along with their
    // track.
    const MediaTrack& firstAudio = result.inventory[0];
    const MediaTrack& secondAudio = result.inventory[1];
    const MediaTrack& subtitle = result.inventory[2];
    EXPECT_EQ(firstAudio.language, u"fre"_s);
    EXPECT_EQ(firstAudio.title, u"Director's Commentary"_s);
    EXPECT_TRUE(firstAudio.isDefault);
    EXPECT_EQ(secondAudio.language, u"eng"_s);
    EXPECT_FALSE(secondAudio.isDefault);
    EXPECT_EQ(subtitle.kind, u"subtitle"_s);
    EXPECT_EQ(subtitle.language, u"eng"_s);
    EXPECT_TRUE(subtitle.isDefault);
    EXPECT_FALSE(subtitle.isForced);

    // The original itself no longer fits the plan's result check.
    EXPECT_EQ(refusalText(checkSurgeryResult(source, plan, source)),
              u"has 2 subtitle tracks where 1 were to be kept"_s);
}

}  // namespace
}  // namespace vlx
