/*
 * Checks how a file's video bitrate is estimated by encoding short clips of it: where clips start,
 * which arguments they get, how FFmpeg's error output is read and how the results are combined.
 * Most service tests run a generated shell script in place of FFmpeg; it logs each call and prints
 * prepared output, so both the result and the sequence of calls can be checked. The fixture points
 * TMPDIR at a private folder before the test body runs and restores it afterwards. The last test
 * uses a real FFmpeg if one is found.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/child_processes.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/transcode_args.h"
#include "app/media/transcode/transcode_sample_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace vlx {
namespace {

// The graphics encoder is both listed and verified, so it is tried first, while the software
// encoders give a failed clip something to fall back on.
GpuCapabilityReport nvidiaReport() {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.primaryVendor = GpuVendor::nvidia;
    report.encoders = {{QStringLiteral("hevc_nvenc"), QStringLiteral("hevc"), GpuVendor::nvidia, QStringLiteral("NVENC")}};
    report.verified = {QStringLiteral("hevc_nvenc")};
    report.hevcEnc = true;
    report.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264")};
    return report;
}

// With no graphics encoder listed, the space saver profile resolves to libx265, the name the
// scripts answer to.
GpuCapabilityReport processorReport() {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264")};
    return report;
}

// The result is dereferenced unchecked, so a built-in profile with id -2 has to exist.
TranscodeProfile spaceSaver() {
    return *builtInProfileById(-2);
}

// A stand-in FFmpeg that ends each clip with the error output the test wrote
// for its encoder, and exits 1 for an encoder it was given no output for.
class ScriptedFfmpeg {
public:
    // Writes the script at once, so even without an answer there is an executable at path(), which
    // fails every encode.
    ScriptedFfmpeg() { writeScript(); }

    // Answers add up and the whole script is rewritten each time. A second answer for the same
    // encoder overwrites its text file, so the later output is the one printed.
    void answer(const QString& encoder, const QString& errorOutput) {
        answers_.append({encoder, errorOutput});
        writeScript();
    }
    QString path() const { return dir_.filePath(QStringLiteral("ffmpeg")); }
    QStringList calls() const {
        QFile log(dir_.filePath(QStringLiteral("calls.log")));
        // The log first appears when the script runs, so a file that cannot be opened is reported
        // as no calls.
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void writeScript() {
        // The call is logged before the encoder is looked at, so failed encodes are counted too.
        // "$*" joins the arguments with spaces, giving one line per call.
        QString script = QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1/calls.log'\ncase \"$*\" in\n").arg(dir_.path());
        for (const auto& [encoder, output] : answers_) {
            QFile text(dir_.filePath(encoder + QStringLiteral(".txt")));
            EXPECT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write(output.toUtf8());
            // The quoted space after the name makes the pattern match the whole encoder name and
            // not just its beginning. Printing from a file with cat lets the output hold carriage
            // returns and quotes without shell escaping.
            script += QStringLiteral("  *'-c:v %1 '*) cat '%2' >&2; exit 0;;\n").arg(encoder, text.fileName());
        }
        script += QStringLiteral("  *) echo 'encoder failed' >&2; exit 1;;\nesac\n");
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        // Closing comes before any run: it flushes the text, and Linux refuses to execute a file
        // that is still open for writing.
        file.close();
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir_;
    QList<std::pair<QString, QString>> answers_;
};

class TranscodeSampleServiceTest : public ::testing::Test {
protected:
    // The service makes its clip folders in the temporary folder; a private
    // one keeps other test programs' clip folders out of the count.
    void SetUp() override {
        ASSERT_TRUE(privateTemp.isValid());
        savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(privateTemp.path()));
        ASSERT_TRUE(media.isValid());
        source = media.filePath(QStringLiteral("Film.mkv"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a film");
    }

    // The lambda keeps its own copy of the path, so the service does not depend on the argument
    // staying alive.
    TranscodeSampleService serviceWith(const QString& ffmpeg) {
        return TranscodeSampleService(runner, [ffmpeg] { return std::optional<QString>(ffmpeg); });
    }

    // Looks in the current temporary folder, so it sees the private one only between SetUp and
    // TearDown.
    static qsizetype leftoverSampleFolders() {
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("vlx_transcode_sample_*")}, QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    }

    void TearDown() override {
        // A null value means TMPDIR was not set at all; it is then removed again, since an empty
        // variable is not the same as none.
        if (savedTemp.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", savedTemp);
        }
    }

    QTemporaryDir privateTemp;
    QByteArray savedTemp;
    ProcessRunner runner;
    // Created with the fixture, before SetUp changes TMPDIR, so it lies in the ordinary temporary
    // folder. A ScriptedFfmpeg made in a test body lies inside privateTemp instead.
    QTemporaryDir media;
    QString source;
};

// The longer rows match midpoints of equal slots. For 3600 s, leaving out 5% at each end and the
// 15 s clip length gives starts from 180 to 3405; six slots of 537.5 s put the first midpoint at
// 180 + 268.75 = 448.75. At 16 s that range would run from 0.8 to 0.2, so one clip starts at 0. At
// 1.9 s there is none.
TEST(SampleClipStarts, SpreadsUpToSixClipsOverTheMiddleOfTheFile) {
    const struct {
        double duration;
        std::vector<double> starts;
    } cases[] = {
        {3600, {448.75, 986.25, 1523.75, 2061.25, 2598.75, 3136.25}},
        {120, {13.75, 29.25, 44.75, 60.25, 75.75, 91.25}},
        {60, {12.75, 32.25}},
        {20, {2.5}},
        {16, {0}},
        {10, {0}},
        {1.9, {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> starts = sampleClipStarts(c.duration);
        ASSERT_EQ(starts.size(), c.starts.size()) << c.duration;
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 1e-9) << c.duration;
    }
}

TEST(SampleClipOutput, ReadsTheLastSizeLineAndProgressTime) {
    // FFmpeg builds print either KiB or kB here, and both mean 1024 bytes: 1875 * 1024 = 1920000.
    EXPECT_EQ(encodedVideoBytes(QStringLiteral("video:1875KiB audio:3kB")), 1920000);
    EXPECT_EQ(encodedVideoBytes(QStringLiteral("video:1875kB audio:3kB")), 1920000);
    // The statistics can appear more than once, separated by carriage returns; the last one
    // counts. A size of zero is treated like no size.
    EXPECT_EQ(encodedVideoBytes(QStringLiteral("video:10kB\rvideo: 1875kB muxing overhead")), 1920000);
    EXPECT_EQ(encodedVideoBytes(QStringLiteral("video:0kB")), std::nullopt);
    EXPECT_EQ(encodedVideoBytes(QStringLiteral("no size")), std::nullopt);
    // 1 h, 2 min and 3.5 s give 3600 + 120 + 3.5 = 3723.5; the earlier time is passed over.
    EXPECT_EQ(lastProgressSeconds(QStringLiteral("time=00:00:01.00 x\rtime=01:02:03.50 y")), 3723.5);
    EXPECT_EQ(lastProgressSeconds(QStringLiteral("time=00:00:00.00")), std::nullopt);
    EXPECT_EQ(lastProgressSeconds(QStringLiteral("nothing")), std::nullopt);
}

// Apart from the seek and the length, a clip must get exactly the arguments of a full transcode,
// or its bitrate would say little about the real one.
TEST(SampleClipArgs, SeeksTheInputAndCutsTheOutput) {
    const TranscodeProfile profile = spaceSaver();
    const QStringList plain = buildTranscodeArgs(profile, QStringLiteral("/in.mkv"), QStringLiteral("/out.mkv"),
                                                 processorReport(), std::nullopt, std::nullopt);
    const QStringList sought = clipEncodeArgs(profile, QStringLiteral("/in.mkv"), QStringLiteral("/out.mkv"),
                                              processorReport(), std::nullopt, std::nullopt, 448.75, 15);
    QStringList expected = plain;
    const qsizetype input = expected.indexOf(QStringLiteral("-i"));
    // Both inserts use the same index, so the value goes in first and -ss then pushes it right,
    // giving -ss 448.750 -i. Before -i, the option seeks in the input.
    expected.insert(input, QStringLiteral("448.750"));
    expected.insert(input, QStringLiteral("-ss"));
    // The output path is last and has to stay last. The size is read anew for each insert, so -t
    // and then 15.000 land in order just before it.
    expected.insert(expected.size() - 1, QStringLiteral("-t"));
    expected.insert(expected.size() - 1, QStringLiteral("15.000"));
    EXPECT_EQ(sought, expected);

    const QStringList fromStart = clipEncodeArgs(profile, QStringLiteral("/in.mkv"), QStringLiteral("/out.mkv"),
                                                 processorReport(), std::nullopt, std::nullopt, 0, 10);
    EXPECT_FALSE(fromStart.contains(QStringLiteral("-ss")));
    EXPECT_EQ(fromStart.mid(fromStart.size() - 3),
              (QStringList{QStringLiteral("-t"), QStringLiteral("10.000"), QStringLiteral("/out.mkv")}));
}

TEST_F(TranscodeSampleServiceTest, SixFullClipsGiveTheirMeanVideoBitrate) {
    ScriptedFfmpeg ffmpeg;
    ffmpeg.answer(QStringLiteral("libx265"), QStringLiteral("frame=360 time=00:00:15.00 bitrate=1\rvideo:1875kB audio:0kB\n"));
    const qsizetype foldersBefore = leftoverSampleFolders();

    const std::optional<SampleMeasurement> measured = serviceWith(ffmpeg.path()).measureFileSamples(
        source, spaceSaver(), processorReport(), std::nullopt, {}, std::nullopt, 3600);

    ASSERT_TRUE(measured);
    // Each clip is 1920000 bytes over 15 s, and 1920000 * 8 / 15 = 1024000 bit/s, or 1024 kbps.
    // Six such clips add up to 90 s.
    EXPECT_EQ(*measured, (SampleMeasurement{1024, 90, 6, QStringLiteral("libx265")}));
    EXPECT_EQ(ffmpeg.calls().size(), 6);
    // The start of 448.750 follows from the 3600 s passed in, as the source holds only a few words
    // of text. The file: prefix keeps FFmpeg from taking a colon in a path for a protocol.
    EXPECT_TRUE(ffmpeg.calls().front().startsWith(
        QStringLiteral("-nostdin -hide_banner -y -protocol_whitelist file,pipe -ss 448.750 -i file:")));
    EXPECT_EQ(leftoverSampleFolders(), foldersBefore);
}

TEST_F(TranscodeSampleServiceTest, ClipsUnderOneSecondOrWithoutSizeAreNotCounted) {
    const struct {
        const char* output;
        bool counted;
    } cases[] = {
        {"time=00:00:00.50\rvideo:100kB", false},
        {"time=00:00:15.00\rencoded nothing", false},
        {"video:1875kB", true},  // no progress line: the whole length counts
    };
    for (const auto& c : cases) {
        // A new script for each case keeps one case's answer and call log out of the next.
        ScriptedFfmpeg ffmpeg;
        ffmpeg.answer(QStringLiteral("libx265"), QString::fromUtf8(c.output));
        const std::optional<SampleMeasurement> measured = serviceWith(ffmpeg.path()).measureFileSamples(
            source, spaceSaver(), processorReport(), std::nullopt, {}, std::nullopt, 60);
        EXPECT_EQ(measured.has_value(), c.counted) << c.output;
        if (measured) {
            // A 60 s file gets two clips, and without a progress time each counts with its full 15
            // s.
            EXPECT_EQ(measured->seconds, 30) << c.output;
        }
    }
}

TEST_F(TranscodeSampleServiceTest, AFailedGraphicsCardClipRunsAgainOnTheProcessorForTheRestOfTheFile) {
    ScriptedFfmpeg ffmpeg;
    // Only libx265 gets an answer, so the script exits with 1 for hevc_nvenc.
    ffmpeg.answer(QStringLiteral("libx265"), QStringLiteral("time=00:00:15.00\rvideo:1875kB"));

    const std::optional<SampleMeasurement> measured = serviceWith(ffmpeg.path()).measureFileSamples(
        source, spaceSaver(), nvidiaReport(), std::nullopt, {}, std::nullopt, 60);

    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->encoder, QStringLiteral("libx265"));
    EXPECT_EQ(measured->clips, 2);
    const QStringList calls = ffmpeg.calls();
    // Three runs for two clips: clip 0 fails on the card and is repeated in software, and clip 1
    // goes straight to software without trying the card again.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls[0].contains(QStringLiteral("-c:v hevc_nvenc ")));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("-c:v libx265 ")));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("/clip0.mkv")));
    EXPECT_TRUE(calls[2].contains(QStringLiteral("/clip1.mkv")));
}

TEST_F(TranscodeSampleServiceTest, AnExplicitEncoderThatFailsSkipsItsClips) {
    ScriptedFfmpeg ffmpeg;
    ffmpeg.answer(QStringLiteral("libx265"), QStringLiteral("time=00:00:15.00\rvideo:1875kB"));
    TranscodeProfile profile = spaceSaver();
    // Naming the encoder in the profile rules out the software fallback that the automatic choice
    // has.
    profile.videoCodecKey = QStringLiteral("hevc_nvenc");

    const std::optional<SampleMeasurement> measured = serviceWith(ffmpeg.path()).measureFileSamples(
        source, profile, nvidiaReport(), std::nullopt, {}, std::nullopt, 60);

    EXPECT_FALSE(measured);
    // Both clips were tried, so the first failure does not end the measurement early.
    EXPECT_EQ(ffmpeg.calls().size(), 2);
    EXPECT_EQ(ffmpeg.calls().filter(QStringLiteral("libx265")).size(), 0);
}

TEST_F(TranscodeSampleServiceTest, NothingIsMeasuredWithoutFfmpegTheFileOrAStopRequest) {
    ScriptedFfmpeg ffmpeg;
    ffmpeg.answer(QStringLiteral("libx265"), QStringLiteral("video:1875kB"));
    const TranscodeSampleService service = serviceWith(ffmpeg.path());
    const TranscodeSampleService noTool(runner, [] { return std::optional<QString>(); });
    std::stop_source stopped;
    stopped.request_stop();

    EXPECT_FALSE(noTool.measureFileSamples(source, spaceSaver(), processorReport(), std::nullopt, {}, std::nullopt, 60));
    EXPECT_FALSE(service.measureFileSamples(media.filePath(QStringLiteral("gone.mkv")), spaceSaver(), processorReport(),
                                            std::nullopt, {}, std::nullopt, 60));
    EXPECT_FALSE(service.measureFileSamples(source, spaceSaver(), processorReport(), std::nullopt,
                                            stopped.get_token(), std::nullopt, 60));
    // The script would have answered with a valid size, so an empty log shows that each refusal
    // came before a process was started.
    EXPECT_TRUE(ffmpeg.calls().isEmpty());
}

// A clip that overruns its time limit is killed, counts as failed, and leaves
// no process behind.
TEST_F(TranscodeSampleServiceTest, AClipPastItsLimitIsKilledAndNotCounted) {
    QTemporaryDir tools;
    const QString ffmpeg = tools.filePath(QStringLiteral("ffmpeg"));
    QFile script(ffmpeg);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Ignoring TERM means a polite request to stop has no effect; only a forced kill ends this
    // script.
    script.write("#!/bin/sh\ntrap '' TERM\nwhile true; do sleep 1; done\n");
    script.close();
    QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The last argument shortens the time limit to 300 ms. The 10 s duration below yields a single
    // clip, so the limit is waited out only once.
    const TranscodeSampleService service(runner, [ffmpeg] { return std::optional<QString>(ffmpeg); },
                                         std::chrono::milliseconds(300));

    // The clip never ends by itself: that the measurement returns shows it was killed.
    EXPECT_FALSE(service.measureFileSamples(source, spaceSaver(), processorReport(), std::nullopt, {}, std::nullopt, 10));
    EXPECT_TRUE(ChildProcesses::instance().trackedProcessIds().isEmpty());
}

// The real FFmpeg of this machine: the arguments the queue would use encode a
// generated clip, and the size line the measurement reads is really printed.
TEST_F(TranscodeSampleServiceTest, RealFfmpegMeasuresAGeneratedFilm) {
    const std::optional<QString> ffmpeg = FfmpegLocator().ffmpegPath();
    if (!ffmpeg) GTEST_SKIP() << "no ffmpeg on this machine";
    const QString film = media.filePath(QStringLiteral("Generated.mkv"));
    ProcessRequest make(*ffmpeg,
                        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=320x180:rate=24:duration=24"),
                         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("ultrafast"), QStringLiteral("-b:v"), QStringLiteral("2000k"), film},
                        std::chrono::seconds(60));
    ASSERT_TRUE(runner.run(make).succeeded());

    TranscodeProfile profile = spaceSaver();
    // The fastest preset merely shortens the run; the encoder stays the same.
    profile.presetKey = QStringLiteral("ultrafast");
    const std::optional<SampleMeasurement> measured =
        TranscodeSampleService(runner, [ffmpeg] { return ffmpeg; })
            .measureFileSamples(film, profile, processorReport(), std::nullopt, {}, std::nullopt, 24);

    ASSERT_TRUE(measured);
    // At 24 s the possible starts span just 1.2 to 7.8 s, which leaves room for one clip.
    EXPECT_EQ(measured->clips, 1);
    EXPECT_EQ(measured->encoder, QStringLiteral("libx265"));
    // The last progress time need not fall exactly on 15 s, hence the tolerance.
    EXPECT_NEAR(measured->seconds, 15, 0.5);
    // The exact bitrate depends on the encoder build, so the result only has to be plausible and
    // below the 2000 kbps asked for when the film was made.
    EXPECT_GT(measured->videoKbps, 1);
    EXPECT_LT(measured->videoKbps, 2000);
}

}  // namespace
}  // namespace vlx
