/*
 * Checks the ffmpeg command lines built from a transcode profile, a report of the available
 * encoders and optional facts about HDR and tracks. Most tests copy a built-in profile, change a
 * few fields and look for options in the resulting list, without starting a process. The last test
 * runs the real tools if both are installed and compares the size of the finished picture. The
 * tests share only constants, so they can run in any order.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/tone_map_filter.h"
#include "app/media/transcode/transcode_args.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {

using namespace Qt::Literals::StringLiterals;

namespace {

// Marks each given hardware encoder as verified, so a test decides by the list alone what may be
// chosen. The software encoders are the same in every report; an empty list therefore leaves only
// those.
GpuCapabilityReport reportWith(GpuVendor vendor, std::vector<HardwareEncoder> encoders) {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.primaryVendor = vendor;
    report.encoders = std::move(encoders);
    // Reads the member and not the parameter, which has been moved from by now.
    for (const HardwareEncoder& encoder : report.encoders) report.verified.insert(encoder.name);
    report.softwareEncoders = {QStringLiteral("libx265"), QStringLiteral("libx264"), QStringLiteral("libkvazaar")};
    return report;
}

const HardwareEncoder kHevcNvenc{QStringLiteral("hevc_nvenc"), QStringLiteral("hevc"), GpuVendor::nvidia, QStringLiteral("NVENC")};
const HardwareEncoder kH264Nvenc{QStringLiteral("h264_nvenc"), QStringLiteral("h264"), GpuVendor::nvidia, QStringLiteral("NVENC")};

// The HDR kind comes before the inventory here, but after it in buildTranscodeArgs; both are
// optional, so check the order when adding a call. Without an inventory the subtitles are mapped
// by a pattern such as 0:s? and not by track number.
QStringList argsFor(const TranscodeProfile& profile, const GpuCapabilityReport& report,
                    const std::optional<QString>& hdr = std::nullopt,
                    const std::optional<TrackInventory>& inventory = std::nullopt) {
    return buildTranscodeArgs(profile, QStringLiteral("/in/a.mkv"), QStringLiteral("/out/a.mkv"), report, inventory, hdr);
}

// Looks at the first occurrence only, so for the repeated -map it returns the video mapping. An
// option that is missing or stands last gives an empty string.
QString valueAfter(const QStringList& args, const QString& option) {
    const qsizetype at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

TEST(TranscodeArgs, RemuxCopiesEveryStreamAndOnlyMkvCarriesAttachments) {
    TranscodeProfile mkv = *builtInProfileById(-8);
    const QStringList args = argsFor(mkv, reportWith(GpuVendor::none, {}));
    // Six entries are the two flags plus the whole local input, so this also fixes that nothing
    // comes between them.
    EXPECT_EQ(args.mid(0, 6), QStringList({u"-hide_banner"_s, u"-y"_s}) + localInput(u"/in/a.mkv"_s));
    // The capital V leaves out attached pictures such as cover art, whereas the MP4 variant below
    // maps them too with a small v.
    EXPECT_EQ(valueAfter(args, u"-map"_s), u"0:V"_s);
    EXPECT_EQ(valueAfter(args, u"-c:v"_s), u"copy"_s);
    EXPECT_FALSE(args.contains(u"-crf"_s));
    // The question mark makes a mapping optional; without it ffmpeg would refuse a source that has
    // no subtitles or attachments.
    EXPECT_TRUE(args.join(u' ').contains(u"-map 0:s? -c:s copy -map 0:t? -c:t copy -movflags +faststart /out/a.mkv"_s));

    TranscodeProfile mp4 = mkv;
    mp4.outputContainer = u"mp4"_s;
    const QStringList mp4Args = argsFor(mp4, reportWith(GpuVendor::none, {}));
    EXPECT_EQ(valueAfter(mp4Args, u"-map"_s), u"0:v"_s);
    EXPECT_FALSE(mp4Args.contains(u"0:t?"_s));

    TranscodeProfile webm = mkv;
    webm.outputContainer = u"webm"_s;
    EXPECT_FALSE(argsFor(webm, reportWith(GpuVendor::none, {})).contains(u"0:t?"_s));
}

TEST(TranscodeArgs, HdrIsToneMappedWhereTheEncoderCannotCarryIt) {
    TranscodeProfile hevc = *builtInProfileById(-2);
    hevc.useGpuAcceleration = false;
    // This HEVC encode can carry HDR, so neither a filter nor a pixel format may be forced on it.
    const QStringList kept = argsFor(hevc, reportWith(GpuVendor::none, {}), QStringLiteral("_shdr10"));
    EXPECT_FALSE(kept.contains(u"-vf"_s));
    EXPECT_FALSE(kept.contains(u"-pix_fmt"_s));

    TranscodeProfile h264 = *builtInProfileById(-1);
    h264.useGpuAcceleration = false;
    const QStringList mapped = argsFor(h264, reportWith(GpuVendor::none, {}), QStringLiteral("hdr10"));
    EXPECT_EQ(valueAfter(mapped, u"-vf"_s), *toneMapFilter(QStringLiteral("hdr10")));
    // The tone-mapped picture is also brought down to 8 bits per sample.
    EXPECT_EQ(valueAfter(mapped, u"-pix_fmt"_s), u"yuv420p"_s);

    TranscodeProfile kvazaar = hevc;
    kvazaar.videoCodecKey = u"libkvazaar"_s;
    kvazaar.targetResolution = u"1080p"_s;
    const QStringList padded = argsFor(kvazaar, reportWith(GpuVendor::none, {}), QStringLiteral("hlg"));
    // ffmpeg applies only one -vf to a stream, so the steps must be joined into one chain: tone
    // mapping first, then scaling, then padding.
    EXPECT_EQ(padded.count(u"-vf"_s), 1);
    // The quotes keep the comma inside min() from ending the filter. Padding rounds each side up
    // to a multiple of 8, so a width of 1918 becomes ceil(239.75) * 8 = 1920.
    EXPECT_EQ(valueAfter(padded, u"-vf"_s),
              *toneMapFilter(QStringLiteral("hlg")) + u",scale=-2:'min(1080,ih)',pad=ceil(iw/8)*8:ceil(ih/8)*8"_s);
    EXPECT_EQ(valueAfter(padded, u"-kvazaar-params"_s), u"qp=28,preset=medium"_s);

    TranscodeProfile cropped = hevc;
    cropped.targetResolution = u"1080p"_s;
    cropped.aspectRatioMode = u"crop"_s;
    // Forces tone mapping on an encoder that could have kept the HDR. Dolby Vision is expected to
    // use the hdr10 filter.
    cropped.toneMap = true;
    EXPECT_EQ(valueAfter(argsFor(cropped, reportWith(GpuVendor::none, {}), QStringLiteral("dolbyVision")), u"-vf"_s),
              *toneMapFilter(QStringLiteral("hdr10")) + u",crop='min(iw,ih*16/9)':'min(ih,iw*9/16)',scale=-2:'min(1080,ih)'"_s);
}

TEST(TranscodeArgs, HardwareDecodingFollowsTheVendorAndKeepsFramesOnTheCardOnlyWhenItCan) {
    TranscodeProfile hevc = *builtInProfileById(-2);
    const QStringList cuda = argsFor(hevc, reportWith(GpuVendor::nvidia, {kHevcNvenc, kH264Nvenc}));
    // Both options describe how the input is decoded, so ffmpeg needs them ahead of the input they
    // apply to.
    EXPECT_TRUE(cuda.join(u' ').contains(u"-hwaccel cuda -hwaccel_output_format cuda "_s +
                                         localInput(u"/in/a.mkv"_s).join(u' ')));
    EXPECT_EQ(valueAfter(cuda, u"-c:v"_s), u"hevc_nvenc"_s);
    EXPECT_EQ(cuda.join(u' ').contains(u"-cq 28 -qmin 28 -preset p5"_s), true);

    TranscodeProfile h264 = *builtInProfileById(-1);
    const QStringList frames = argsFor(h264, reportWith(GpuVendor::nvidia, {kHevcNvenc, kH264Nvenc}));
    EXPECT_TRUE(frames.contains(u"-hwaccel"_s));
    // Decoding still runs on the card, but without this option the frames are handed back to
    // system memory.
    EXPECT_FALSE(frames.contains(u"-hwaccel_output_format"_s));

    EXPECT_FALSE(argsFor(hevc, reportWith(GpuVendor::none, {})).contains(u"-hwaccel"_s));
}

TEST(TranscodeArgs, RateControlAudioAndSubtitleChoices) {
    TranscodeProfile profile = *builtInProfileById(-2);
    profile.useGpuAcceleration = false;
    // Zero means no fixed bitrate, so the quality value decides; any positive bitrate, such as
    // 3500 below, is passed as -b:v.
    profile.videoBitrateKbps = 0;
    EXPECT_EQ(valueAfter(argsFor(profile, reportWith(GpuVendor::none, {})), u"-crf"_s), u"28"_s);
    profile.videoBitrateKbps = 3500;
    EXPECT_EQ(valueAfter(argsFor(profile, reportWith(GpuVendor::none, {})), u"-b:v"_s), u"3500k"_s);

    profile.audioHandling = AudioHandling::opus;
    // libopus refuses some layouts, for example 5.1(side), so the filter converts the sound to one
    // of those listed.
    EXPECT_TRUE(argsFor(profile, reportWith(GpuVendor::none, {}))
                    .join(u' ')
                    .contains(u"-c:a libopus -b:a 128k -af aformat=channel_layouts=7.1|5.1|stereo|mono"_s));
    profile.audioHandling = AudioHandling::strip;
    const QStringList silent = argsFor(profile, reportWith(GpuVendor::none, {}));
    EXPECT_TRUE(silent.contains(u"-an"_s));
    // A stripped track must not be mapped either, so both the flag and the missing mapping are
    // checked.
    EXPECT_FALSE(silent.contains(u"0:a?"_s));

    MediaTrack text;
    text.index = 2;
    text.kind = u"subtitle"_s;
    text.codec = u"mov_text"_s;
    MediaTrack picture = text;
    picture.index = 3;
    picture.codec = u"hdmv_pgs_subtitle"_s;
    const TrackInventory inventory = {text, picture};
    // The number after -c:s: counts the output's subtitle tracks from 0, while -map uses the
    // input's indexes 2 and 3. Matroska takes the text as SRT and the picture track as it is.
    EXPECT_EQ(subtitleArgs(profile, inventory), (QStringList{u"-map"_s, u"0:2"_s, u"-c:s:0"_s, u"srt"_s, u"-map"_s, u"0:3"_s, u"-c:s:1"_s, u"copy"_s}));
    profile.outputContainer = u"mp4"_s;
    EXPECT_EQ(subtitleArgs(profile, inventory), (QStringList{u"-map"_s, u"0:2"_s, u"-c:s"_s, u"mov_text"_s}));
    // WebM holds WebVTT only: a copied SRT or picture track makes ffmpeg refuse the whole job.
    profile.outputContainer = u"webm"_s;
    EXPECT_EQ(subtitleArgs(profile, inventory), (QStringList{u"-map"_s, u"0:2"_s, u"-c:s"_s, u"webvtt"_s}));
    // With the text track gone nothing is left that WebM can hold, so subtitles are switched off
    // altogether.
    EXPECT_EQ(subtitleArgs(profile, TrackInventory{picture}), (QStringList{u"-sn"_s}));
    profile.subtitleHandling = SubtitleHandling::burnIn;
    EXPECT_EQ(subtitleArgs(profile, inventory), (QStringList{u"-sn"_s}));
}

TEST(TranscodeArgs, ExtraArgumentsCannotAddInputsOrRedirectTheOutput) {
    TranscodeProfile profile = *builtInProfileById(-2);
    profile.useGpuAcceleration = false;
    // Options that would set the format, the mapping of metadata or another input are dropped
    // together with their values, also when they carry a stream specifier such as :s. What remains
    // is -tune grain and -ac 2, and the doubled spaces leave no empty arguments.
    profile.extraArgs = u"  -f null -tune grain  -map_metadata:s 0 -i /etc/passwd -ac 2 "_s;
    const QStringList args = argsFor(profile, reportWith(GpuVendor::none, {}));
    const qsizetype faststart = args.indexOf(u"+faststart"_s);
    // Takes everything after the last built-in option, which shows that the extra arguments come
    // before the output path and that the path stays last.
    EXPECT_EQ(args.mid(faststart + 1),
              (QStringList{u"-tune"_s, u"grain"_s, u"-ac"_s, u"2"_s, u"/out/a.mkv"_s}));
    EXPECT_EQ(args.count(u"-i"_s), 1);
}

TEST(TranscodeArgs, PresetAndBitrateTables) {
    EXPECT_EQ(nvencPresetFor(u"superfast"_s, u"hevc_nvenc"_s), u"p1"_s);
    EXPECT_EQ(nvencPresetFor(u"slower"_s, u"h264_nvenc"_s), u"p7"_s);
    // An unknown preset name falls back to p5; for an encoder outside NVENC, as in the next check,
    // the name passes through unchanged.
    EXPECT_EQ(nvencPresetFor(u"odd"_s, u"av1_nvenc"_s), u"p5"_s);
    EXPECT_EQ(nvencPresetFor(u"slow"_s, u"hevc_vaapi"_s), u"slow"_s);
    // The values fit 4000 * 2^((23 - crf) / 6): six steps down double the bitrate to 8000 and six
    // steps up halve it to 2000. A CRF of 5 would give 32000 and is held at 20000.
    EXPECT_EQ(openH264BitrateForCrf(23), 4000);
    EXPECT_EQ(openH264BitrateForCrf(17), 8000);
    EXPECT_EQ(openH264BitrateForCrf(29), 2000);
    EXPECT_EQ(openH264BitrateForCrf(5), 20000);
}

// Real ffmpeg runs the picture size a 720p profile asks for: a larger picture
// comes down to 720 lines, a smaller one keeps its own height, and a crop to
// 16:9 fits inside any picture.
TEST(TranscodeArgs, ThePictureIsNeverEnlargedAndACropFitsInside) {
    const FfmpegLocator tools;
    const std::optional<QString> ffmpeg = tools.ffmpegPath();
    const std::optional<QString> ffprobe = tools.ffprobePath();
    if (!ffmpeg || !ffprobe) GTEST_SKIP() << "no ffmpeg on this machine";
    TranscodeProfile mobile = *builtInProfileById(-4);
    mobile.useGpuAcceleration = false;
    ASSERT_EQ(mobile.targetResolution, u"720p"_s);
    // 640x480 is cropped to min(480, 640 * 9 / 16) = 360 lines and then left alone, as 360 is
    // below 720. For 1920x800 the width becomes min(1920, 800 * 16 / 9) = 1422, and scaling to 720
    // lines gives 1279.8, which -2 rounds to the even 1280.
    const struct {
        QString size;
        QString aspect;
        QString picture;
    } cases[] = {
        {u"320x240"_s, u"keep"_s, u"320,240"_s},
        {u"1920x1080"_s, u"keep"_s, u"1280,720"_s},
        {u"640x480"_s, u"crop"_s, u"640,360"_s},
        {u"1920x800"_s, u"crop"_s, u"1280,720"_s},
    };
    QTemporaryDir dir;
    const ProcessRunner runner;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.size + u' ' + c.aspect).toStdString());
        mobile.aspectRatioMode = c.aspect;
        const QString source = dir.filePath(c.size + u".mkv"_s);
        const QString output = dir.filePath(c.size + c.aspect + u".mp4"_s);
        // Creates a one-second test picture of the wanted size, so the test needs no media files
        // of its own.
        ASSERT_TRUE(runner
                        .run(ProcessRequest(*ffmpeg,
                                            {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                             u"testsrc2=size="_s + c.size + u":rate=10:duration=1"_s, u"-c:v"_s,
                                             u"libx264"_s, u"-preset"_s, u"ultrafast"_s, source},
                                            std::chrono::seconds(60)))
                        .succeeded());
        const QStringList args = buildTranscodeArgs(mobile, source, output, reportWith(GpuVendor::none, {}),
                                                    std::nullopt, std::nullopt);
        // The built arguments do not include -nostdin, so it is put in front to keep ffmpeg from
        // reading the test's own input.
        ASSERT_TRUE(runner.run(ProcessRequest(*ffmpeg, QStringList{u"-nostdin"_s} + args, std::chrono::seconds(60)))
                        .succeeded())
            << args.join(u' ').toStdString();
        const ProcessResult probed = runner.run(
            ProcessRequest(*ffprobe,
                           {u"-v"_s, u"error"_s, u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s,
                            u"stream=width,height"_s, u"-of"_s, u"csv=p=0"_s, output},
                           std::chrono::seconds(20)));
        ASSERT_TRUE(probed.succeeded());
        // The csv=p=0 format prints just "width,height" and a line break, which trimmed() removes
        // before the comparison.
        EXPECT_EQ(QString::fromUtf8(probed.standardOutput).trimmed(), c.picture);
    }
}

}  // namespace
}  // namespace vlx
