/*
 * Forecasts how much one file would shrink under a profile and how long its encode would take.
 * shrinkEstimate first uses the codec ratio to decide whether a saving is possible, then replaces
 * that ratio with the measured curve or, failing that, the calibration row. orderProfilesBySaving
 * ranks profiles by the same forecast. The time text takes a separate path: ffprobe supplies
 * length and height, an encoder name is chosen, and that encoder's speed turns the length into a
 * duration. No state is kept between calls.
 */
#include "app/media/transcode/shrink_estimate.h"

#include "app/core/media_tool_input.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/media/transcode/size_model.h"

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

// A ratio of 0.55 gives 45. A ratio above 1 gives a negative number, which shrinkEstimate raises
// to 1 for the typical saving.
int roundedPercent(double ratio) {
    return static_cast<int>(std::lround((1.0 - ratio) * 100.0));
}

}  // namespace

ShrinkProjection shrinkEstimate(const MediaQualityReport& report, const TranscodeProfile& profile,
                                const GpuCapabilityReport& capabilities) {
    const qint64 size = report.sizeBytes.value_or(0);
    // Tested before the size, so a container-only profile gets its own note even for an unread
    // file. It also guards the dereference of targetVideoCodec below.
    if (!profile.targetVideoCodec || profile.videoCodecKey == u"copy") {
        return {size, 0, std::nullopt, QStringLiteral("Same size; only the container changes")};
    }
    const QString source = report.videoCodec.toLower();
    if (source.isEmpty() || size == 0) return {size, 0, std::nullopt, QStringLiteral("Size unknown until the file is read")};
    const QString target = profile.targetVideoCodec->toLower();
    const double codecRatio = recommendForCodec(source, report, target).sizeRatio;
    const ShrinkProjection none{size, 0, std::nullopt,
                                QStringLiteral("Would not shrink this file; it is already %1 or as compact")
                                    .arg(codecLabel(profile.targetVideoCodec))};
    // A source already in the target family comes back as exactly 1.0, so neither the curve nor
    // the calibration is consulted for it.
    if (codecRatio >= 1.0) return none;

    const EncodePlace place = encodePlaceOf(profile, capabilities);
    const QString tier = resolutionTierOfReport(report);
    const bool hdr = report.hdr != HdrFormat::none;
    double typical = codecRatio;
    double best = codecRatio;
    // The curve works from this file's own bitrate and length. The calibration row is an average
    // ratio per profile and tier, used when the profile has no curve or the report lacks a usable
    // bitrate.
    if (const std::optional<CurveEstimate> curve = curveEstimate(report, profile, place, nullptr, std::nullopt)) {
        typical = static_cast<double>(curve->mid) / static_cast<double>(size);
        best = curve->learned ? typical : static_cast<double>(curve->low) / static_cast<double>(size);
    } else if (const std::optional<CalibrationRow> row = calibrationFor(profile, hdr, place, tier)) {
        typical = row->mid;
        best = row->low;
    }
    // The gate looks at the best case, not the typical one: a row with mid 0.97 and low 0.81
    // passes and gives a saving of 3 with a best of 19.
    if (best >= 0.9) return none;
    ShrinkProjection projection;
    projection.projectedBytes = std::llround(static_cast<double>(size) * typical);
    // The floor of 1 matters to orderProfilesBySaving, which reads 0 as no saving.
    projection.savingPercent = std::max(1, roundedPercent(typical));
    const int bestPercent = roundedPercent(best);
    if (bestPercent > projection.savingPercent) projection.bestSavingPercent = bestPercent;
    return projection;
}

std::vector<TranscodeProfile> orderProfilesBySaving(std::vector<TranscodeProfile> profiles,
                                                    const std::optional<MediaQualityReport>& report,
                                                    const GpuCapabilityReport& capabilities) {
    if (!report) return profiles;
    const auto key = [&](const TranscodeProfile& profile) {
        const ShrinkProjection projection = shrinkEstimate(*report, profile, capabilities);
        // The sort is ascending, so a 45 percent saving becomes -45 and leads, while 1000 and 2000
        // stay behind every real saving.
        if (projection.savingPercent >= 1) return -projection.savingPercent;
        return profile.targetVideoCodec ? 2000 : 1000;
    };
    std::stable_sort(profiles.begin(), profiles.end(),
                     [&](const TranscodeProfile& a, const TranscodeProfile& b) { return key(a) < key(b); });
    return profiles;
}

// These labels feed the encoder speed lookup and differ from the size model's tiers: 1440 gives
// "1080p" and 1079 gives "1079p".
QString encodeHeightLabel(int height) {
    if (height >= 2160) return QStringLiteral("4k");
    if (height >= 1080) return QStringLiteral("1080p");
    return QStringLiteral("%1p").arg(height);
}

std::optional<std::chrono::seconds> estimateEncodeDuration(const QString& encoder,
                                                           const std::optional<QString>& heightLabel, double seconds) {
    const double fps = estimatedEncoderFps(encoder, heightLabel);
    // The negated comparisons reject NaN as well as zero and negative values.
    if (!(fps > 0) || !(seconds > 0)) return std::nullopt;
    constexpr double kSourceFps = 24.0;
    // 7200 seconds of video at an encoder speed of 48 fps take 3600 seconds.
    return std::chrono::seconds(std::llround(seconds * kSourceFps / fps));
}

QString encodeTimeEncoderFor(const TranscodeProfile& profile, const GpuCapabilityReport& capabilities) {
    const QString codec = profile.targetVideoCodec.value_or(QStringLiteral("hevc"));
    if (profile.useGpuAcceleration) {
        if (const std::optional<HardwareEncoder> hardware = verifiedHardwareEncoderFor(capabilities, codec)) {
            return hardware->name;
        }
    }
    // The comparisons are exact, so the codec key has to be lower case to find its own encoder.
    if (codec == u"h264") return QStringLiteral("libx264");
    if (codec == u"hevc") return QStringLiteral("libx265");
    if (codec == u"av1") return QStringLiteral("libsvtav1");
    if (codec == u"vp9") return QStringLiteral("libvpx-vp9");
    return QStringLiteral("libx264");
}

QString estimateEncodeTimeText(const ProcessRunner& runner, const std::optional<QString>& ffprobe, const QString& path,
                               const TranscodeProfile& profile, const GpuCapabilityReport& capabilities) {
    if (!ffprobe) return {};
    ProcessRequest request(*ffprobe,
                           QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                                       QStringLiteral("default=noprint_wrappers=1"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration:stream=height"),
                                       QStringLiteral("-select_streams"), QStringLiteral("v:0")} +
                               localInput(path),
                           std::chrono::seconds(10));
    request.tracked = true;
    const ProcessResult result = runner.run(request);
    if (result.status != ProcessStatus::Finished) return {};
    std::optional<double> length;
    std::optional<QString> height;
    for (const QString& line : QString::fromUtf8(result.standardOutput).split(u'\n')) {
        // Without an equals sign lastIndexOf gives -1 and the whole line is kept. Trimming also
        // drops a trailing carriage return.
        const QString value = line.mid(line.lastIndexOf(u'=') + 1).trimmed();
        bool ok = false;
        if (line.startsWith(u"duration=")) {
            const double read = value.toDouble(&ok);
            length = ok ? std::optional<double>(read) : std::nullopt;
        } else if (line.startsWith(u"height=")) {
            const int read = value.toInt(&ok);
            if (ok) height = encodeHeightLabel(read);
        }
    }
    // An unknown height still allows an estimate; an unknown length does not.
    if (!length || !(*length > 0)) return {};
    const std::optional<std::chrono::seconds> duration =
        estimateEncodeDuration(encodeTimeEncoderFor(profile, capabilities), height, *length);
    return duration ? formatEncodeTime(*duration) : QString();
}

}  // namespace vlx
