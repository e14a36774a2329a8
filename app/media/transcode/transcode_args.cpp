/*
 * Translates a transcode profile into the argument list for one FFmpeg run. buildTranscodeArgs
 * first works out what the encoder, the container and an HDR source demand, then appends the
 * arguments in FFmpeg's order: decoding options, input, stream choice, video coding, filters,
 * audio, subtitles, user extras and output path. The helpers mostly extend the same list, and
 * those that add a filter look for an existing filter option to lengthen. The order of these steps
 * therefore decides the order in which the filters run.
 */
#include "app/media/transcode/transcode_args.h"

#include "app/core/media_tool_input.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/extra_transcode_arguments.h"
#include "app/media/transcode/surgery/picture_subtitles.h"
#include "app/media/transcode/surgery/surgery_args.h"
#include "app/media/transcode/tone_map_filter.h"

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

QString hwaccelMethodFor(GpuVendor vendor) {
    switch (vendor) {
    case GpuVendor::nvidia: return QStringLiteral("cuda");
    case GpuVendor::intel: return QStringLiteral("qsv");
    case GpuVendor::amd: return QStringLiteral("auto");
    case GpuVendor::none: break;
    }
    return {};
}

// Lengthens an existing filter chain, because FFmpeg uses only the last of several -vf options for
// a stream and a second one would displace the first.
void appendVideoFilter(QStringList& args, const QString& filter) {
    const qsizetype at = args.indexOf(QStringLiteral("-vf"));
    if (at >= 0 && at + 1 < args.size()) {
        args[at + 1] += QLatin1Char(',') + filter;
        return;
    }
    args << QStringLiteral("-vf") << filter;
}

void appendAudioArgs(QStringList& args, const TranscodeProfile& profile) {
    const auto withRate = [&](const QString& codec, int defaultKbps) {
        args << QStringLiteral("-c:a") << codec << QStringLiteral("-b:a")
             << QString::number(profile.audioBitrateKbps.value_or(defaultKbps)) + QLatin1Char('k');
    };
    switch (profile.audioHandling) {
    case AudioHandling::copy: args << QStringLiteral("-c:a") << QStringLiteral("copy"); break;
    case AudioHandling::aac: withRate(QStringLiteral("aac"), 192); break;
    case AudioHandling::ac3: withRate(QStringLiteral("ac3"), 640); break;
    case AudioHandling::eac3: withRate(QStringLiteral("eac3"), 640); break;
    case AudioHandling::opus:
        withRate(QStringLiteral("libopus"), 128);
        appendOpusChannelLayouts(args);
        break;
    case AudioHandling::strip: args << QStringLiteral("-an"); break;
    }
    // A filter needs decoded audio, so copied or dropped audio gets none.
    if (profile.audioFilter && profile.audioHandling != AudioHandling::strip && profile.audioHandling != AudioHandling::copy) {
        args << QStringLiteral("-af") << *profile.audioFilter;
    }
}

bool isWebmContainer(const TranscodeProfile& profile) {
    return profile.outputContainer.toLower() == QLatin1String("webm");
}

// The one subtitle format of a container that holds text subtitles only
// (timed text in the MP4 family, WebVTT in WebM); nothing for Matroska and
// the rest, which take every subtitle as it is.
std::optional<QString> onlyTextSubtitleFormat(const TranscodeProfile& profile) {
    if (isMp4FamilyContainer(profile)) return QStringLiteral("mov_text");
    if (isWebmContainer(profile)) return QStringLiteral("webvtt");
    return std::nullopt;
}

}  // namespace

bool isMp4FamilyContainer(const TranscodeProfile& profile) {
    return isMp4FamilyExtension(profile.outputContainer);
}

// Names for other encoders pass through unchanged. For NVENC, "medium" and unknown names both end
// at p5, between "fast" (p4) and "slow" (p6).
QString nvencPresetFor(const QString& preset, const QString& encoder) {
    if (!encoder.contains(QLatin1String("nvenc"))) return preset;
    if (preset == QLatin1String("ultrafast") || preset == QLatin1String("superfast")) return QStringLiteral("p1");
    if (preset == QLatin1String("veryfast")) return QStringLiteral("p2");
    if (preset == QLatin1String("faster")) return QStringLiteral("p3");
    if (preset == QLatin1String("fast")) return QStringLiteral("p4");
    if (preset == QLatin1String("slow")) return QStringLiteral("p6");
    if (preset == QLatin1String("slower") || preset == QLatin1String("veryslow")) return QStringLiteral("p7");
    return QStringLiteral("p5");
}

// Maps a CRF value to kbps: 23 gives 4000, and every 6 steps down double it, so 17 gives 8000 and
// 29 gives 2000. The result is held between 500 and 20000; 51 would come to about 157 and is
// raised to 500.
int openH264BitrateForCrf(int qualityValue) {
    const double kbps = 4000.0 * std::pow(2.0, (23.0 - qualityValue) / 6.0);
    return static_cast<int>(std::lround(std::clamp(kbps, 500.0, 20000.0)));
}

// Makes FFmpeg convert the audio to one of the listed layouts, since libopus refuses some others
// such as 5.1(side). Joins an existing -af for the same reason as appendVideoFilter.
void appendOpusChannelLayouts(QStringList& args) {
    const QString layouts = QStringLiteral("aformat=channel_layouts=7.1|5.1|stereo|mono");
    const qsizetype at = args.indexOf(QStringLiteral("-af"));
    if (at >= 0 && at + 1 < args.size()) {
        args[at + 1] += QLatin1Char(',') + layouts;
        return;
    }
    args << QStringLiteral("-af") << layouts;
}

QStringList subtitleArgs(const TranscodeProfile& profile, const std::optional<TrackInventory>& inventory) {
    if (profile.subtitleHandling != SubtitleHandling::copy) return {QStringLiteral("-sn")};
    const TrackInventory subtitles = inventory ? tracksOfKind(*inventory, QStringLiteral("subtitle")) : TrackInventory{};
    QStringList args;
    const std::optional<QString> textFormat = onlyTextSubtitleFormat(profile);
    if (!textFormat) {
        // Without a known subtitle track every one is mapped, and the question mark keeps FFmpeg
        // from failing when there is none.
        if (subtitles.empty()) return {QStringLiteral("-map"), QStringLiteral("0:s?"), QStringLiteral("-c:s"), QStringLiteral("copy")};
        int j = 0;
        for (const MediaTrack& track : subtitles) {
            // The map uses the track's index in the input, while -c:s:N counts the subtitles of
            // the output: tracks 3 and 5 become -c:s:0 and -c:s:1. Matroska cannot hold mov_text,
            // so that codec is converted to srt.
            args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(track.index)
                 << QStringLiteral("-c:s:%1").arg(j++)
                 << (track.codec.toLower() == QLatin1String("mov_text") ? QStringLiteral("srt") : QStringLiteral("copy"));
        }
        return args;
    }
    for (const MediaTrack& track : subtitles) {
        // Picture subtitles hold bitmaps that FFmpeg cannot convert to text, so they are left out.
        if (!isPictureSubtitle(track)) args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(track.index);
    }
    // Reached when the tracks are all pictures, when there are none, or when no inventory was
    // given.
    if (args.isEmpty()) return {QStringLiteral("-sn")};
    args << QStringLiteral("-c:s") << *textFormat;
    return args;
}

QStringList buildTranscodeArgs(const TranscodeProfile& profile, const QString& inputPath, const QString& outputPath,
                               const GpuCapabilityReport& gpu, const std::optional<TrackInventory>& inventory,
                               const std::optional<QString>& hdrFormat) {
    const QString encoder = encoderForProfile(profile, gpu);
    const std::optional<QString> hdrFilter = toneMapFilter(hdrFormat);
    const bool h264 = isH264Encoder(encoder);
    // Covers an HDR source whose profile asks for no tone mapping but whose encoder would lose the
    // HDR. H.264 is left out because the h264 flag triggers the same filter below.
    const bool forcedToneMap = !profile.toneMap && !h264 && hdrFilter && !encoderKeepsHdr(encoder);
    const bool cpuFrames = hdrFilter || profile.toneMap || h264;
    const bool copying = encoder == QLatin1String("copy");
    const bool kvazaar = encoder == QLatin1String("libkvazaar");
    const bool openh264 = encoder == QLatin1String("libopenh264");
    const bool hasBitrate = profile.videoBitrateKbps && *profile.videoBitrateKbps >= 1;
    const bool mp4 = isMp4FamilyContainer(profile);

    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-y")};
    if (profile.useGpuAcceleration) {
        const QString method = hwaccelMethodFor(gpu.primaryVendor);
        if (!method.isEmpty()) {
            // FFmpeg applies these options to the next input, so they must come before it.
            args << QStringLiteral("-hwaccel") << method;
            // This option keeps decoded frames in GPU memory, while the tone mapping and H.264
            // paths work on frames in system memory.
            if (method == QLatin1String("cuda") && !cpuFrames) args << QStringLiteral("-hwaccel_output_format") << QStringLiteral("cuda");
        }
    }
    args << localInput(inputPath);
    // A capital V leaves out attached pictures such as cover art.
    args << QStringLiteral("-map") << (copying ? (mp4 ? QStringLiteral("0:v") : QStringLiteral("0:V")) : QStringLiteral("0:v:0"));
    // The question mark lets a film without sound pass.
    if (profile.audioHandling != AudioHandling::strip) args << QStringLiteral("-map") << QStringLiteral("0:a?");
    args << QStringLiteral("-c:v") << encoder;

    // An explicit bitrate wins over the quality value, and one below 1 counts as unset.
    // libopenh264 gets a bitrate derived from the quality value, and libkvazaar gets its quality
    // as qp further down.
    if (hasBitrate) {
        args << QStringLiteral("-b:v") << QString::number(*profile.videoBitrateKbps) + QLatin1Char('k');
    } else if (openh264 && profile.qualityValue) {
        args << QStringLiteral("-b:v") << QString::number(openH264BitrateForCrf(*profile.qualityValue)) + QLatin1Char('k');
    } else if (profile.qualityValue && !kvazaar) {
        const QString q = QString::number(*profile.qualityValue);
        if (isTableHardwareEncoder(encoder)) {
            args << QStringLiteral("-cq") << q << QStringLiteral("-qmin") << q;
        } else {
            args << QStringLiteral("-crf") << q;
        }
    }

    const QString preset = profile.presetKey.value_or(QString());
    if (kvazaar) {
        // libkvazaar takes its settings as one comma-joined value: quality 27 with preset medium
        // gives "qp=27,preset=medium". The qp is left out when a bitrate already steers the
        // encoder.
        QStringList params;
        if (!hasBitrate && profile.qualityValue) params << QStringLiteral("qp=%1").arg(*profile.qualityValue);
        if (!preset.isEmpty()) params << QStringLiteral("preset=") + preset;
        if (!params.isEmpty()) args << QStringLiteral("-kvazaar-params") << params.join(QLatin1Char(','));
    } else if (!openh264 && !preset.isEmpty()) {
        args << QStringLiteral("-preset") << (isTableHardwareEncoder(encoder) ? nvencPresetFor(preset, encoder) : preset);
    }

    if (profile.targetResolution && *profile.targetResolution != QLatin1String("original")) {
        // An unknown resolution name adds no filter. A width of -2 keeps the proportions and
        // rounds to an even number, and the single quotes stop the commas inside min() from
        // splitting the chain. At a target of 1080 a 1920x800 film stays 800 high; in crop mode it
        // is first cut to about 1422x800.
        if (const std::optional<int> height = targetHeightFor(*profile.targetResolution)) {
            // Never taller than the source: a smaller film keeps its own height.
            // The crop to 16:9 takes from the sides of a wider picture and from
            // top and bottom of a narrower one (a crop wider than the picture
            // makes ffmpeg refuse the job).
            args << QStringLiteral("-vf")
                 << (profile.aspectRatioMode == QLatin1String("crop")
                         ? QStringLiteral("crop='min(iw,ih*16/9)':'min(ih,iw*9/16)',scale=-2:'min(%1,ih)'")
                         : QStringLiteral("scale=-2:'min(%1,ih)'"))
                        .arg(*height);
        }
    }
    // Tone mapping runs before cropping and scaling.
    if (hdrFilter && (profile.toneMap || h264 || forcedToneMap)) {
        // The filter goes in front of the existing chain, where appendVideoFilter would put it at
        // the end.
        const qsizetype at = args.indexOf(QStringLiteral("-vf"));
        if (at >= 0 && at + 1 < args.size()) {
            args[at + 1] = *hdrFilter + QLatin1Char(',') + args[at + 1];
        } else {
            args << QStringLiteral("-vf") << *hdrFilter;
        }
    }
    // Rounds both sides up to a multiple of 8 for libkvazaar: 854x480 becomes 856x480. It must
    // come after scaling, which would otherwise change the size again.
    if (kvazaar) appendVideoFilter(args, QStringLiteral("pad=ceil(iw/8)*8:ceil(ih/8)*8"));
    if (h264 || forcedToneMap) args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");

    appendAudioArgs(args, profile);
    args << subtitleArgs(profile, inventory);
    // Keeps attachments such as subtitle fonts when the video is copied; MP4 and WebM cannot hold
    // them.
    if (copying && !mp4 && !isWebmContainer(profile)) args << QStringLiteral("-map") << QStringLiteral("0:t?") << QStringLiteral("-c:t") << QStringLiteral("copy");
    args << QStringLiteral("-movflags") << QStringLiteral("+faststart");

    // The extras come after the built arguments, so an accepted option that repeats one of them
    // takes effect instead. They must stay before the output path, because FFmpeg applies options
    // to the file that follows them.
    if (profile.extraArgs) args << parseExtraTranscodeArguments(*profile.extraArgs).accepted;
    args << outputPath;
    return args;
}

}  // namespace vlx
