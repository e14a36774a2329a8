/*
 * Predicts the output size of a transcode from codec, bitrate, resolution tier and measured data.
 * Codec names are folded into families, which select a table ratio and a recommended profile. The
 * finer path splits the source bitrate into video and audio, puts a per-tier video rate in place
 * of the source's, and converts the sum back to bytes over the duration. Calibration rows give
 * plain size ratios instead, and learned factors pull the curve towards results from this
 * computer. The key builders at the end name those factors, so writers and readers of the factors
 * must build keys through them. The functions keep no mutable state.
 */
#include "app/media/transcode/size_model.h"

#include "app/catalog/media/resolution_tiers.h"
#include "app/core/path_style.h"
#include "app/media/transcode/codec_vocabulary.h"

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

// Matches substrings and is case-sensitive, so callers lower-case the text first.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&text](const char* word) { return text.contains(QLatin1String(word)); });
}

// Substring matching lets encoder names such as hevc_nvenc count as the codec too.
bool isHevcLike(const QString& lower) {
    return containsAny(lower, {"hevc", "h265", "hev1"});
}
bool isH264Like(const QString& lower) {
    return containsAny(lower, {"h264", "avc"});
}
// Both words are needed, because "av01" does not contain "av1".
bool isAv1Like(const QString& lower) {
    return containsAny(lower, {"av1", "av01"});
}

// An empty cell means the table has no figure for that pair, which is different from a ratio of
// 1.0. Callers then choose their own fallback.
struct RatioRow {
    const char* source;
    std::optional<double> h264, hevc, av1, vp9;
};

// Output size over source size, by source key and target codec.
std::optional<double> tableRatio(const QString& source, const QString& target) {
    // The source has to match a row exactly. The row for msmpeg4v3 is reached by the plain
    // lower-cased lookup in recommendTargetCodec, since codecFamily folds that name into mpeg4.
    static const RatioRow rows[] = {
        {"h264", std::nullopt, 0.55, 0.45, 0.5},
        {"hevc", std::nullopt, std::nullopt, 0.8, 0.85},
        {"mpeg2video", 0.4, 0.25, 0.2, std::nullopt},
        {"mpeg4", 0.5, 0.3, 0.25, std::nullopt},
        {"vp8", 0.55, 0.35, 0.3, std::nullopt},
        {"vp9", std::nullopt, std::nullopt, 0.85, std::nullopt},
        {"wmv3", 0.4, 0.25, 0.2, std::nullopt},
        {"msmpeg4v3", 0.4, 0.25, 0.2, std::nullopt},
    };
    for (const RatioRow& row : rows) {
        if (source != QLatin1String(row.source)) continue;
        if (target == QLatin1String("h264")) return row.h264;
        if (target == QLatin1String("hevc")) return row.hevc;
        if (target == QLatin1String("av1")) return row.av1;
        if (target == QLatin1String("vp9")) return row.vp9;
        // The source is listed but the target is not one of the four columns, so searching further
        // rows would not help.
        return std::nullopt;
    }
    return std::nullopt;
}

// Rounds to the nearest whole percent, so 0.8 is shown as 20 even though 1.0 - 0.8 falls just
// short of 0.2 in floating point.
int savedPercent(double ratio) {
    return static_cast<int>(std::lround((1.0 - ratio) * 100.0));
}

// Callers that advise against a re-encode pass ratio 1.0, profile "None" and id 0. The reason is
// taken by value and moved into the result.
TranscodeRecommendation recommendation(const char* codec, double ratio, const char* profile, qint64 id, QString reason) {
    return {QString::fromLatin1(codec), ratio, QString::fromUtf8(profile), id, std::move(reason)};
}

// The row holds mid, low, high and count in that order. The first three are output size over
// source size, so a value above 1 means the file grew.
struct CalibrationEntry {
    const char* profile;
    const char* tier;
    CalibrationRow row;
};

// Tiers without a row use the profile's "any" row, so a new profile needs one: "Quality Preserve"
// at 1440p takes 1.26. A count of 1 marks a row that rests on a single sample.
constexpr CalibrationEntry kProcessorCalibration[] = {
    {"Space Saver", "any", {0.39, 0.33, 0.48, 19}},
    {"Space Saver", "sd", {0.39, 0.34, 0.43, 5}},
    {"Space Saver", "720p", {0.38, 0.32, 0.59, 6}},
    {"Space Saver", "1080p", {0.39, 0.32, 0.44, 6}},
    {"Space Saver", "1440p", {0.47, 0.33, 0.7, 1}},
    {"Space Saver", "2160p", {0.58, 0.41, 0.87, 1}},
    {"Quality Preserve", "any", {1.26, 0.88, 1.44, 16}},
    {"Quality Preserve", "sd", {1.1, 0.81, 1.34, 4}},
    {"Quality Preserve", "720p", {1.48, 1.06, 1.69, 6}},
    {"Quality Preserve", "1080p", {1.08, 0.85, 1.31, 6}},
    {"Streaming Optimized", "any", {1.06, 0.86, 1.52, 19}},
    {"Streaming Optimized", "sd", {0.85, 0.7, 0.86, 5}},
    {"Streaming Optimized", "720p", {1.45, 1.17, 1.62, 6}},
    {"Streaming Optimized", "1080p", {0.97, 0.81, 1.15, 6}},
    {"Streaming Optimized", "1440p", {2.51, 1.76, 3.77, 1}},
    {"Streaming Optimized", "2160p", {2.8, 1.96, 4.2, 1}},
};

// "Quality Preserve" has no row here, so calibrationFor falls back to its processor row even when
// the encode runs on the graphics card.
constexpr CalibrationEntry kGraphicsCardCalibration[] = {
    {"Space Saver", "any", {0.83, 0.53, 1.06, 18}},
    {"Space Saver", "sd", {0.71, 0.53, 0.73, 5}},
    {"Space Saver", "720p", {0.98, 0.91, 1.07, 6}},
    {"Space Saver", "1080p", {0.91, 0.6, 1.21, 6}},
    {"Space Saver", "2160p", {0.28, 0.2, 0.42, 1}},
    {"Streaming Optimized", "any", {2.0, 1.14, 2.31, 17}},
    {"Streaming Optimized", "sd", {1.42, 1.12, 1.43, 5}},
    {"Streaming Optimized", "720p", {2.14, 1.89, 2.61, 6}},
    {"Streaming Optimized", "1080p", {2.0, 1.36, 3.03, 6}},
};

std::optional<CalibrationRow> findRow(std::span<const CalibrationEntry> table, const QString& name, const char* tier) {
    for (const CalibrationEntry& entry : table) {
        // Wrapping both tiers in QLatin1String compares their characters; comparing the bare
        // pointers would compare addresses.
        if (name == QLatin1String(entry.profile) && QLatin1String(entry.tier) == QLatin1String(tier)) return entry.row;
    }
    return std::nullopt;
}

// Unknown and empty inventories both count as one track, so a re-encode plan sets aside bitrate
// for audio even when no track is listed.
int audioTrackCount(const std::optional<TrackInventory>& audio) {
    return !audio || audio->empty() ? 1 : static_cast<int>(audio->size());
}

// The reported duration wins. Otherwise it is derived from size and overall bitrate: 1,000,000,000
// bytes at 4000 kbps give 2000 seconds. With neither available the result is empty and no curve
// estimate is possible.
std::optional<double> durationOf(const MediaQualityReport& report, qint64 size) {
    if (report.durationSeconds) return report.durationSeconds;
    const qint64 bitrate = report.bitrateKbps.value_or(0);
    if (size >= 1 && bitrate >= 1) return static_cast<double>(size) * 8.0 / (static_cast<double>(bitrate) * 1000.0);
    return std::nullopt;
}

qint64 roundBytes(double value) {
    return std::llround(value);
}

}  // namespace

// Maps codec names and their variants to the keys used by the ratio table. The mpeg4 test is a
// substring test, so msmpeg4v3 becomes mpeg4, and each wmv variant becomes wmv3. An unrecognised
// name comes back lower-cased, not empty.
QString codecFamily(const QString& codec) {
    const QString lower = codec.toLower();
    if (isHevcLike(lower)) return QStringLiteral("hevc");
    if (isH264Like(lower)) return QStringLiteral("h264");
    if (isAv1Like(lower)) return QStringLiteral("av1");
    if (lower.contains(QLatin1String("vp9"))) return QStringLiteral("vp9");
    if (lower.contains(QLatin1String("vp8"))) return QStringLiteral("vp8");
    if (lower.contains(QLatin1String("mpeg2"))) return QStringLiteral("mpeg2video");
    if (lower.contains(QLatin1String("mpeg4"))) return QStringLiteral("mpeg4");
    if (lower.contains(QLatin1String("wmv"))) return QStringLiteral("wmv3");
    return lower;
}

// A rough order of compression efficiency, consulted when the ratio table has no figure. Every
// family not listed ranks 0, so each of the four listed codecs counts as a step up from it.
int codecRank(const QString& codec) {
    const QString family = codecFamily(codec);
    if (family == QLatin1String("av1")) return 4;
    if (family == QLatin1String("hevc")) return 3;
    if (family == QLatin1String("vp9")) return 2;
    if (family == QLatin1String("h264")) return 1;
    return 0;
}

// The limits sit below the nominal heights so that cropped pictures keep their tier: 1040 lines
// still count as 1080p, while 800 lines count as 720p. Without a height the resolution text
// decides.
QString resolutionTierOfReport(const MediaQualityReport& report) {
    if (report.height <= 0) return resolutionTierOf(report.resolution);
    if (report.height >= 1800) return QStringLiteral("2160p");
    if (report.height >= 1300) return QStringLiteral("1440p");
    if (report.height >= 900) return QStringLiteral("1080p");
    if (report.height >= 650) return QStringLiteral("720p");
    return QStringLiteral("sd");
}

TranscodeRecommendation recommendTargetCodec(const QString& sourceCodec, const MediaQualityReport& report) {
    const QString codec = sourceCodec.toLower();
    // This has to come before the codec tests, because an HEVC file with this profile would
    // otherwise be recommended for AV1.
    if (report.hdr == HdrFormat::dolbyVision && report.dolbyVisionProfile == 5) {
        return recommendation("hevc", 1.0, "None", 0,
                              QStringLiteral("Dolby Vision Profile 5 — re-encoding would lose DV metadata"));
    }
    if (isAv1Like(codec)) {
        return recommendation("av1", 1.0, "None", 0, QStringLiteral("Already AV1 — best compression available"));
    }
    if (isHevcLike(codec)) {
        // The table gives 0.8 here, so the text says 20 percent. The fallback repeats that number
        // in case the cell is emptied.
        const double ratio = tableRatio(QStringLiteral("hevc"), QStringLiteral("av1")).value_or(0.8);
        return recommendation("av1", ratio, "AV1 Efficient", -6,
                              QStringLiteral("HEVC → AV1 saves ~%1%").arg(savedPercent(ratio)));
    }
    if (isH264Like(codec)) {
        // An oversized file has more to give, so it gets 0.4 in place of the table's 0.55. The 60
        // in the text is written out by hand and must change together with the ratio.
        if (report.verdict == QualityVerdict::largerThanNeeded) {
            return recommendation("hevc", 0.4, "Space Saver", -2, QStringLiteral("H.264 (oversize) → HEVC saves ~60%"));
        }
        const double ratio = tableRatio(QStringLiteral("h264"), QStringLiteral("hevc")).value_or(0.55);
        return recommendation("hevc", ratio, "Space Saver", -2,
                              QStringLiteral("H.264 → HEVC saves ~%1%").arg(savedPercent(ratio)));
    }
    // Looks up the lower-cased name without folding it into a family. A source with no HEVC
    // figure, such as vp9, drops through to the flat 0.6 below.
    if (const auto ratio = tableRatio(codec, QStringLiteral("hevc"))) {
        return recommendation("hevc", *ratio, "Space Saver", -2,
                              QStringLiteral("%1 → HEVC saves ~%2%").arg(codec).arg(savedPercent(*ratio)));
    }
    return recommendation("hevc", 0.6, "Space Saver", -2, QStringLiteral("%1 → HEVC (estimated ~40% savings)").arg(codec));
}

// Rates a target the user has chosen, where recommendTargetCodec picks the target itself. The
// target has to be a lower-case key such as "hevc", because the table and the profile choice
// compare it exactly. shrinkEstimate treats a ratio of 1.0 or more as no saving.
TranscodeRecommendation recommendForCodec(const QString& sourceCodec, const MediaQualityReport& report,
                                          const QString& targetCodec) {
    if (sameCodecFamily(sourceCodec, targetCodec)) {
        return {targetCodec, 1.0, QStringLiteral("Passthrough"), 0,
                QStringLiteral("Already %1 — no transcoding savings (only remux would change container)")
                    .arg(targetCodec.toUpper())};
    }
    // Stays at 1.0 when the table has no figure and the target does not rank higher, as with HEVC
    // to H.264.
    double ratio = 1.0;
    if (const auto fromTable = tableRatio(codecFamily(sourceCodec), targetCodec)) {
        ratio = *fromTable;
    } else if (codecRank(sourceCodec) < codecRank(targetCodec)) {
        // Flat guesses for a step up in rank without a table figure: an unlisted source such as
        // theora gets 0.5 for AV1, 0.6 for HEVC and 0.85 for H.264 or VP9.
        ratio = targetCodec == QLatin1String("av1") ? 0.5 : targetCodec == QLatin1String("hevc") ? 0.6 : 0.85;
    }
    // Oversized H.264 to HEVC goes from 0.55 to 0.4675. The test for a ratio below 1.0 keeps a
    // no-gain result from turning into a saving, and the lower limit stops the forecast at a
    // quarter of the source.
    if (report.verdict == QualityVerdict::largerThanNeeded && ratio < 1.0) ratio = std::clamp(ratio * 0.85, 0.25, 1.0);

    // A target without a branch below, such as vp9, keeps the name "Custom" and id 0.
    TranscodeRecommendation result{targetCodec, ratio, QStringLiteral("Custom"), 0, {}};
    if (targetCodec == QLatin1String("av1")) {
        result.profileName = QStringLiteral("AV1 Efficient");
        result.profileId = -6;
    } else if (targetCodec == QLatin1String("hevc")) {
        result.profileName = QStringLiteral("Space Saver");
        result.profileId = -2;
    } else if (targetCodec == QLatin1String("h264")) {
        // The H.264 built-in that keeps the picture size; the phone profile
        // would plan a 720p downscale nobody asked for.
        result.profileName = QStringLiteral("Streaming Optimized");
        result.profileId = -1;
    }
    const QString source = sourceCodec.toUpper();
    const QString target = targetCodec.toUpper();
    result.reason = ratio < 1.0 ? QStringLiteral("%1 → %2 saves ~%3%").arg(source, target).arg(savedPercent(ratio))
                                : QStringLiteral("%1 → %2 produces a larger file — not worthwhile").arg(source, target);
    return result;
}

// Stands in for a missing track bitrate, in kbps. Missing channels count as stereo, and the title
// matters only for DTS, where it separates the lossless variants from the core format.
double guessAudioTrackKbps(const QString& codec, std::optional<int> channels, const std::optional<QString>& title) {
    const QString name = codec.toLower();
    const int count = channels.value_or(2);
    const QString label = title.value_or(QString()).toLower();
    if (name == QLatin1String("truehd") || name == QLatin1String("mlp")) return 3500;
    if (name == QLatin1String("dts")) {
        if (containsAny(label, {"ma", "hd", ":x"})) return 3500;
        // Fewer than six channels are taken as stereo-class rates, six or more as surround. The
        // AC-3 and E-AC-3 lines split at the same point.
        return count < 6 ? 768 : 1509;
    }
    if (name.startsWith(QLatin1String("pcm_"))) {
        const int bits = name.contains(QLatin1String("24")) ? 24 : name.contains(QLatin1String("32")) ? 32 : 16;
        // Uncompressed audio is bits times sample rate times channels, with 48 kHz assumed: stereo
        // pcm_s24le gives 24 * 48 * 2 = 2304 kbps.
        return static_cast<double>(bits) * 48.0 * count;
    }
    if (name == QLatin1String("flac") || name == QLatin1String("alac")) return 500.0 * count;
    if (name == QLatin1String("ac3")) return count < 6 ? 192 : 640;
    if (name == QLatin1String("eac3")) return count < 6 ? 224 : 768;
    for (const char* lossy : {"aac", "opus", "vorbis", "mp3", "mp2"}) {
        // 64 kbps per channel within limits: mono is raised from 64 to 96, stereo gives 128, and
        // eight channels are cut from 512 to 384.
        if (name == QLatin1String(lossy)) return std::clamp(64.0 * count, 96.0, 384.0);
    }
    return 256;
}

// An empty optional means the track list could not be read; an empty list means it was read and
// holds no audio. The functions below treat the two differently.
std::optional<TrackInventory> audioTracksOf(const MediaQualityReport& report) {
    const auto inventory = readTrackInventory(report.tracksJson);
    if (!inventory) return std::nullopt;
    return tracksOfKind(*inventory, QStringLiteral("audio"));
}

std::vector<std::optional<double>> estimateSourceAudio(const std::optional<QString>& tracksJson) {
    const auto inventory = readTrackInventory(tracksJson);
    // An unreadable inventory yields one unknown track, which splitSourceBitrate counts as 256
    // kbps. An inventory without audio yields no entries and so no audio share.
    if (!inventory) return {std::nullopt};
    return estimateSourceAudio(tracksOfKind(*inventory, QStringLiteral("audio")));
}

std::vector<std::optional<double>> estimateSourceAudio(const std::optional<TrackInventory>& audioTracks) {
    if (!audioTracks) return {std::nullopt};
    std::vector<std::optional<double>> values;
    for (const MediaTrack& track : *audioTracks) {
        // Track rates are in bits per second and become kbps here. A rate below 1 counts as
        // missing and is guessed from the codec.
        if (track.bitrate && *track.bitrate >= 1) {
            values.push_back(static_cast<double>(*track.bitrate) / 1000.0);
        } else {
            values.push_back(guessAudioTrackKbps(track.codec, track.channels, track.title));
        }
    }
    return values;
}

// Returns video first, audio second; the two add up to the overall rate. With no positive overall
// rate both are 0, which makes curveEstimate give up.
std::pair<double, double> splitSourceBitrate(const std::vector<std::optional<double>>& audio, double overallKbps) {
    if (!(overallKbps > 0)) return {0, 0};
    double sum = 0;
    for (const auto& value : audio) sum += value && *value > 0 ? *value : 256.0;
    // Guessed audio rates can exceed what the file really holds, so audio is limited to 40
    // percent. At 1000 kbps overall, a 640 kbps track counts as 400 and leaves 600 for video.
    sum = std::min(sum, 0.4 * overallKbps);
    return {overallKbps - sum, sum};
}

// Parses the track JSON on each call. The overload that takes the tracks avoids this when the
// caller has already read them.
std::pair<double, double> videoAndAudioKbps(const MediaQualityReport& report, const TranscodeProfile* profile) {
    return videoAndAudioKbps(report, profile, audioTracksOf(report));
}

// The video value is the source's own rate, while the audio value is what the output will carry.
// Even when audio is dropped or re-encoded, the source audio is still subtracted first to find the
// video rate.
std::pair<double, double> videoAndAudioKbps(const MediaQualityReport& report, const TranscodeProfile* profile,
                                            const std::optional<TrackInventory>& audioTracks) {
    const double overall = static_cast<double>(report.bitrateKbps.value_or(0));
    const auto [video, sourceAudio] = splitSourceBitrate(estimateSourceAudio(audioTracks), overall);
    if (!profile) return {video, 0};
    switch (profile->audioHandling) {
        case AudioHandling::copy: return {video, sourceAudio};
        case AudioHandling::strip: return {video, 0};
        default: break;
    }
    // The bitrate applies per track and defaults to 192 kbps, so two re-encoded tracks take 384.
    return {video, profile->audioBitrateKbps.value_or(192) * static_cast<double>(audioTrackCount(audioTracks))};
}

std::optional<CalibrationRow> calibrationRow(const QString& profileName, const QString& tier, bool hdr,
                                             bool graphicsCardTable) {
    const std::span<const CalibrationEntry> table =
        graphicsCardTable ? std::span<const CalibrationEntry>(kGraphicsCardCalibration)
                          : std::span<const CalibrationEntry>(kProcessorCalibration);
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid during the lookup but must not be stored.
    auto row = findRow(table, profileName, tier.toLatin1().constData());
    if (!row) row = findRow(table, profileName, "any");
    // The HDR scaling applies to processor rows alone. "Space Saver" at 1080p goes from 0.39 to
    // 0.2535, its range is widened on both sides, and the count is held to 6 because the figure is
    // derived, not measured.
    if (!row || graphicsCardTable || !hdr) return row;
    // HDR sources carry more detail per bit; the processor table was measured on SDR.
    return CalibrationRow{row->mid * 0.65, row->low * 0.65 * 0.85, row->high * 0.65 * 1.15, std::min(row->count, 6)};
}

// Chooses or merges the two tables by where the encode will run. If just one table knows the
// profile, its row is used as it stands; if neither does, the result is empty.
std::optional<CalibrationRow> calibrationFor(const TranscodeProfile& profile, bool hdr, EncodePlace place,
                                             const QString& tier) {
    const auto c = calibrationRow(profile.name, tier, hdr, false);
    if (place == EncodePlace::cpu) return c;
    const auto g = calibrationRow(profile.name, tier, hdr, true);
    if (!c) return g;
    if (!g) return c;
    // The low end reaches down to the processor's typical result: for "Space Saver" at 1080p it
    // drops from 0.6 to 0.39.
    if (place == EncodePlace::gpu) return CalibrationRow{g->mid, std::min(g->low, c->mid), g->high, g->count};
    // The place is uncertain here, so the processor row stands but its high end grows to the
    // graphics card's typical result: 0.44 becomes 0.91 in the same example.
    return CalibrationRow{c->mid, c->low, std::max(c->high, g->mid), c->count};
}

// The tier values are video rates in kbps; low and high are factors applied to them. A profile
// that gets a processor curve needs a graphics card curve as well, because curveEstimate
// dereferences the latter without a check.
std::optional<ProfileCurve> profileCurve(const QString& profileName, bool gpu) {
    if (profileName != QLatin1String("Space Saver")) return std::nullopt;
    if (gpu) return ProfileCurve{582, 770, 1690, 2386, 3882, 0.81, 1.22, 38};
    return ProfileCurve{313, 415, 930, 1313, 2136, 0.86, 1.29, 17};
}

double curveValueAt(const ProfileCurve& curve, const QString& tier) {
    if (tier == QLatin1String("sd")) return curve.sd;
    if (tier == QLatin1String("720p")) return curve.p720;
    if (tier == QLatin1String("1440p")) return curve.p1440;
    if (tier == QLatin1String("2160p")) return curve.p2160;
    // An unrecognised tier is treated as 1080p.
    return curve.p1080;
}

std::optional<CurveEstimate> curveEstimate(const MediaQualityReport& report, const TranscodeProfile& profile,
                                           EncodePlace place, const LearnedFactors* learned,
                                           const std::optional<LearnedFactor>& learnedRatio) {
    return curveEstimate(report, audioTracksOf(report), profile, place, learned, learnedRatio);
}

// Builds the estimate in three steps: scale the curve point for the tier, turn the rates into
// bytes with audio added, then blend in learned whole-file ratios if given. It is empty when the
// profile has no curve or when video rate or duration is unknown, and shrinkEstimate then tries
// calibration.
std::optional<CurveEstimate> curveEstimate(const MediaQualityReport& report, const std::optional<TrackInventory>& audioTracks,
                                           const TranscodeProfile& profile, EncodePlace place,
                                           const LearnedFactors* learned, const std::optional<LearnedFactor>& learnedRatio) {
    // An uncertain place uses the processor curve; the graphics card affects just the high end
    // further down.
    const bool onGpu = place == EncodePlace::gpu;
    const auto curve = profileCurve(profile.name, onGpu);
    if (!curve) return std::nullopt;
    const qint64 size = report.sizeBytes.value_or(0);
    const auto duration = durationOf(report, size);
    const auto [sourceVideo, audio] = videoAndAudioKbps(report, &profile, audioTracks);
    if (!(sourceVideo > 0) || !duration || !(*duration > 0)) return std::nullopt;
    const QString tier = resolutionTierOfReport(report);

    double low = curve->low;
    double high = curve->high;
    double mid = 1.0;
    std::optional<LearnedFactor> curveFactor;
    if (learned) {
        const auto found = learned->find(curveFactorKey(onGpu, profile.id));
        if (found != learned->end()) curveFactor = found->second;
    }
    if (curveFactor) {
        // The weight grows with the number of samples: 3 give 0.5 and 9 give 0.75. The built-in
        // middle factor is 1.0, so a median of 0.8 from 3 samples gives 0.9.
        const double w = curveFactor->count / (curveFactor->count + 3.0);
        high = curveFactor->high * w + high * (1 - w);
        low = curveFactor->low * w + low * (1 - w);
        mid = curveFactor->median * w + (1 - w);
    }
    const double point = curveValueAt(*curve, tier);
    // The video is not expected to need more than the source already uses, so a point of 930 kbps
    // becomes 600 for a 600 kbps source.
    const double midKbps = std::min(point * mid, sourceVideo);
    const double lowKbps = std::min(point * low, sourceVideo);
    double highKbps = point * high;
    if (place == EncodePlace::maybeGpu) highKbps = std::max(highKbps, curveValueAt(*profileCurve(profile.name, true), tier));
    // Limited after the graphics card value is merged in, otherwise that value could push the high
    // end above the source rate.
    highKbps = std::min(highKbps, sourceVideo);

    CurveEstimate estimate;
    estimate.mid = sizeFromKbps(*duration, audio, midKbps);
    estimate.low = sizeFromKbps(*duration, audio, lowKbps);
    estimate.high = sizeFromKbps(*duration, audio, highKbps);
    // These learned values are ratios of the whole file size, unlike the curve factors above,
    // which scale the video rate. With 3 transcodes, a median of 0.5, a 1000 byte file and a curve
    // value of 700, the result is 600.
    if (learnedRatio && size > 0) {
        const double n = learnedRatio->count;
        const double w = n / (3.0 + n);
        const double bytes = static_cast<double>(size);
        estimate.mid = roundBytes(learnedRatio->median * bytes * w + static_cast<double>(estimate.mid) * (1 - w));
        estimate.low = roundBytes(learnedRatio->low * bytes * w + static_cast<double>(estimate.low) * (1 - w));
        estimate.high = roundBytes(learnedRatio->high * bytes * w + static_cast<double>(estimate.high) * (1 - w));
        estimate.learned = true;
        estimate.basis = QStringLiteral("from %1 of your transcodes").arg(learnedRatio->count);
    } else if (curveFactor) {
        estimate.basis = QStringLiteral("from %1 files measured on this computer").arg(curveFactor->count);
    } else {
        estimate.basis = QStringLiteral("typical for %1 at %2%3 (%4 measured files)")
                             .arg(profile.name, tier, onGpu ? QStringLiteral(" on the graphics card") : QString())
                             .arg(curve->files);
    }
    // Blending and limiting treat the three values separately and can put them out of order. This
    // restores low <= mid <= high.
    estimate.high = std::max(estimate.mid, estimate.high);
    estimate.low = std::min(estimate.low, estimate.mid);
    return estimate;
}

// Multiplies a base rate by independent factors. The base stands for quality 23, 1080p, up to 30
// fps, the medium preset, SDR and a processor encode, where every factor is 1. A codec not named
// here uses the HEVC base of 3000 kbps.
double typicalVideoKbps(const QString& targetCodec, int qualityValue, bool gpu, const QString& preset,
                        const QString& tier, double fps, bool hdrKept) {
    const QString codec = targetCodec.toLower();
    const double base = codec == QLatin1String("h264") ? 4500
                        : codec == QLatin1String("av1") ? 2400
                        : codec == QLatin1String("vp9") ? 2700
                                                        : 3000;
    // Six quality steps roughly double or halve the rate: 17 gives about 2.0 and 29 about 0.5.
    const double quality = std::pow(1.122, 23 - qualityValue);
    double height = 1080;
    if (tier == QLatin1String("2160p")) height = 2160;
    if (tier == QLatin1String("1440p")) height = 1440;
    if (tier == QLatin1String("720p")) height = 720;
    if (tier == QLatin1String("sd")) height = 480;
    const double area = 16.0 / 9.0 * height * height;
    // Relative to 1920 x 1080 with a 16:9 picture assumed. 2160p has four times the area and gets
    // about 5.7 times the rate.
    const double resolution = std::pow(area / 2073600.0, 1.25);
    // Grows more slowly than the frame rate: 60 fps costs about 1.62 times as much as 30.
    const double frameRate = fps > 30 ? std::pow(fps / 30.0, 0.7) : 1.0;
    static const std::pair<const char*, double> presets[] = {
        {"ultrafast", 1.25}, {"superfast", 1.2}, {"veryfast", 1.15}, {"faster", 1.1}, {"fast", 1.08},
        {"medium", 1.0},     {"slow", 0.92},     {"slower", 0.9},    {"veryslow", 0.88}};
    // An unknown or empty preset keeps the neutral factor.
    double presetFactor = 1.0;
    for (const auto& [name, factor] : presets) {
        if (preset.toLower() == QLatin1String(name)) presetFactor = factor;
    }
    return base * quality * resolution * frameRate * presetFactor * (hdrKept ? 1.25 : 1.0) * (gpu ? 1.35 : 1.0);
}

// Estimates the size without a curve, by applying a target rate to the playing time worked out
// from size and bitrate. The result covers the whole stream, with no separate audio share. It is
// empty without a positive size and bitrate, or when the tier or codec is not in the table.
std::optional<qint64> referenceSizeEstimate(std::optional<qint64> bitrateKbps, double sizeRatio, qint64 size, bool hdr,
                                            const QString& resolutionLabel, const QString& targetCodec) {
    if (size <= 0 || !bitrateKbps || *bitrateKbps <= 0) return std::nullopt;
    struct Reference {
        const char* tier;
        double h264, hevc, av1, vp9;
    };
    static constexpr Reference table[] = {{"2160p", 24000, 14000, 11000, 12000},
                                          {"1440p", 12000, 7500, 6000, 6800},
                                          {"1080p", 8000, 5000, 4000, 4500},
                                          {"720p", 5000, 3000, 2400, 2700},
                                          {"sd", 2500, 1500, 1200, 1350}};
    const QString tier = resolutionTierOf(resolutionLabel);
    const QString codec = targetCodec.toLower();
    std::optional<double> kbps;
    for (const Reference& row : table) {
        if (tier != QLatin1String(row.tier)) continue;
        if (codec == QLatin1String("h264")) kbps = row.h264;
        if (codec == QLatin1String("hevc")) kbps = row.hevc;
        if (codec == QLatin1String("av1")) kbps = row.av1;
        if (codec == QLatin1String("vp9")) kbps = row.vp9;
    }
    if (!kbps) return std::nullopt;
    const double bitrate = static_cast<double>(*bitrateKbps);
    // The lower of reference rate and scaled source rate wins. For 1080p HEVC at ratio 0.55, an
    // 8000 kbps source gives 4400, while a 20000 kbps source is held to 5000.
    const double target = std::min(*kbps * (hdr ? 1.25 : 1.0), bitrate * sizeRatio);
    const double seconds = static_cast<double>(size) * 8.0 / (bitrate * 1000.0);
    return roundBytes(seconds * target * 1000.0 / 8.0);
}

// Audio comes before video in the parameters, the reverse of the pair from videoAndAudioKbps; the
// shared type hides a swap, though the sum stays the same. 192 and 4000 kbps over 1000 seconds
// give 524,000,000 bytes.
qint64 sizeFromKbps(double seconds, double audioKbps, double videoKbps) {
    return roundBytes((videoKbps + audioKbps) * 1000.0 / 8.0 * seconds);
}

// The name and id are kept, so calibration, curves and factor keys still find the same profile.
TranscodeProfile withoutGpu(const TranscodeProfile& profile) {
    TranscodeProfile copy = profile;
    copy.useGpuAcceleration = false;
    return copy;
}

// A profile that names its encoder in videoCodecKey has no fallback; the key must be missing or
// empty. A missing target codec is looked up as HEVC.
bool hasProcessorFallback(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    return profile.useGpuAcceleration && profile.videoCodecKey.value_or(QString()).isEmpty() &&
           preferredSoftwareEncoder(report, profile.targetVideoCodec.value_or(QStringLiteral("hevc"))).has_value();
}

// A null sample does not match. Comparing the size rejects a sample taken before the file changed
// length.
bool sampleMatches(const TranscodeSample* sample, const QString& encoder, qint64 profileId, qint64 size) {
    return sample && sample->size == size && sample->profile == profileId && sample->encoder == encoder;
}

// For profile -2 at 1080p the key is "ratio:-2:1080p".
QString ratioFactorKey(qint64 profileId, const QString& tier) {
    return QStringLiteral("ratio:%1:%2").arg(profileId).arg(tier);
}

// The key has no tier because the factor scales the whole curve. The place is the first parameter
// but the last part of the text, as in "curve:-2:gpu".
QString curveFactorKey(bool gpu, qint64 profileId) {
    return QStringLiteral("curve:%1:%2").arg(profileId).arg(gpu ? QStringLiteral("gpu") : QStringLiteral("cpu"));
}

// Nearby quality values share a bucket so that their samples add up: HEVC at 23 and 1080p gives
// "hevc|crf22-24|1080p".
QString crfFactorKey(const QString& targetCodec, int qualityValue, const QString& tier) {
    const char* bucket = qualityValue <= 18   ? "crf<=18"
                         : qualityValue <= 21 ? "crf19-21"
                         : qualityValue <= 24 ? "crf22-24"
                         : qualityValue <= 27 ? "crf25-27"
                         : qualityValue <= 30 ? "crf28-30"
                                              : "crf>=31";
    return targetCodec.toLower() + QLatin1Char('|') + QLatin1String(bucket) + QLatin1Char('|') + tier;
}

// The inner buckets are three values wide, so a step of 3 lands in the next one: 23 gives crf19-21
// and crf25-27. At the open ends a key can be the value's own bucket again, as for 18, whose lower
// neighbour is crf<=18.
std::vector<QString> neighbourCrfFactorKeys(const QString& targetCodec, int qualityValue, const QString& tier) {
    return {crfFactorKey(targetCodec, qualityValue - 3, tier), crfFactorKey(targetCodec, qualityValue + 3, tier)};
}

// Windows paths are folded to lower case so that spellings differing in case share one sample.
// Other paths keep their case, since there it can tell two files apart.
QString samplePathKey(const QString& path) {
    return pathStyleOf(path) == PathStyle::Windows ? path.toLower() : path;
}

}  // namespace vlx
