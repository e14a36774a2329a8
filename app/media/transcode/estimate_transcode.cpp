/*
 * Predicts how large a media file would be after transcoding and judges whether that is worth
 * doing. estimateTranscode picks a target codec and profile, has predict work out a size from the
 * best evidence at hand, then turns the size into savings, a verdict and a sentence. The evidence
 * runs from test encodes of the file itself, through the user's past transcodes and built-in
 * figures, down to a plain ratio. The learned factors and samples are optional inputs that are
 * only read.
 */
#include "app/catalog/media/resolution_tiers.h"
#include "app/core/formatters.h"
#include "app/core/path_style.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/size_model.h"

#include <QRegularExpression>

#include <cmath>

namespace vlx {

namespace {

// A saving below 25 MiB is not worth a re-encode, whatever its percentage.
constexpr qint64 kSmallSavingBytes = 25LL * 1024 * 1024;
constexpr double kBytesPerGiB = 1073741824.0;

// The last segment of the path by its own style: on POSIX a "\" is part of a name.
QString fileNameOf(const QString& path) {
    const PathStyle style = pathStyleOf(path);
    // Searching from the end finds the last separator. A path that ends in one gives an empty
    // name, and a path without one is returned whole.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparatorIn(style, path.at(i))) return path.mid(i + 1);
    }
    return path;
}

// A missing table and a missing key both give none, so callers can chain fallbacks without testing
// the pointer.
std::optional<LearnedFactor> factorAt(const LearnedFactors* learned, const QString& key) {
    if (!learned) return std::nullopt;
    const auto found = learned->find(key);
    if (found == learned->end()) return std::nullopt;
    return found->second;
}

// The middle value is always set. The range stays empty for the rough guess and for files that are
// not candidates. The calibrated flag means that the user's own transcodes shaped the figure;
// built-in calibration rows leave it false.
struct Prediction {
    qint64 mid = 0;
    std::optional<qint64> low;
    std::optional<qint64> high;
    std::optional<QString> basis;
    bool measured = false;
    bool calibrated = false;
};

// Holds references and pointers to the arguments of estimateTranscode, so it must not outlive that
// call. It is filled by position, so a reordered member needs the same change there.
struct Facts {
    const MediaQualityReport& report;
    const GpuCapabilityReport& capabilities;
    const LearnedFactors* learned;
    const TranscodeSamples* samples;
    const QString& path;
    qint64 size;
    QString sourceCodec;
    std::optional<TrackInventory> audioTracks;  // read once: none when the inventory cannot be read
};

// Returns the stored sample only if it still speaks for this file and profile: the encoder,
// profile id and file size are handed to sampleMatches. The pointer leads into the samples map and
// lasts only as long as its entry.
const TranscodeSample* countingSample(const Facts& facts, const TranscodeProfile& profile) {
    if (!facts.samples) return nullptr;
    const auto found = facts.samples->find(samplePathKey(facts.path));
    if (found == facts.samples->end()) return nullptr;
    const TranscodeSample* sample = &found->second;
    const QString planned = encoderForProfile(profile, facts.capabilities);
    if (sampleMatches(sample, planned, profile.id, facts.size)) return sample;
    // The sample pass falls back to the processor when the card's encoder is
    // not proven; that measurement stands for this profile only while it is not.
    if (hasProcessorFallback(profile, facts.capabilities) && !facts.capabilities.isVerified(planned) &&
        sampleMatches(sample, encoderForProfile(withoutGpu(profile), facts.capabilities), profile.id, facts.size)) {
        return sample;
    }
    return nullptr;
}

// Tries the sources from strongest to weakest and returns at the first whose inputs are present:
// sample, curve, size ratio, typical bitrate, rough ratio. learnedRatioFound is set before the
// first return, while sampleSeconds is written only when a sample is used.
Prediction predict(const Facts& facts, const TranscodeRecommendation& r, const TranscodeProfile* profile,
                   bool& learnedRatioFound, std::optional<double>& sampleSeconds) {
    const MediaQualityReport& report = facts.report;
    const qint64 size = facts.size;
    const qint64 bitrate = report.bitrateKbps.value_or(0);
    std::optional<double> duration = report.durationSeconds;
    // Without a stated duration, size and bitrate give one: 1,000,000,000 bytes at 8000 kbps is
    // 8,000,000,000 bits over 8,000,000 per second, or 1000 seconds.
    if (!duration && bitrate >= 1 && size >= 1) duration = static_cast<double>(size) * 8.0 / (bitrate * 1000.0);
    const bool hasDuration = duration && *duration > 0;
    const QString tier = resolutionTierOfReport(report);
    const EncodePlace place = profile ? encodePlaceOf(*profile, facts.capabilities) : EncodePlace::cpu;
    const bool hdr = report.hdr != HdrFormat::none;
    const double audio = videoAndAudioKbps(report, profile, facts.audioTracks).second;

    std::optional<LearnedFactor> learnedRatio;
    std::optional<CalibrationRow> calibration;
    const TranscodeSample* sample = nullptr;
    std::optional<CurveEstimate> curve;
    if (profile) {
        learnedRatio = factorAt(facts.learned, ratioFactorKey(profile->id, tier));
        // Results from the same resolution tier are preferred; the "any" entry of the profile
        // serves only when that tier has none.
        if (!learnedRatio) learnedRatio = factorAt(facts.learned, ratioFactorKey(profile->id, QStringLiteral("any")));
        calibration = calibrationFor(*profile, hdr, place, tier);
        sample = countingSample(facts, *profile);
        curve = curveEstimate(report, facts.audioTracks, *profile, place, facts.learned, learnedRatio);
    }
    // This is reported even when a sample or curve supplies the size, because the caller uses it
    // to decide whether the low end may count as the best case.
    learnedRatioFound = learnedRatio.has_value();

    Prediction p;
    // A sample holds a bitrate, not a size, so without a duration it cannot be used.
    if (sample && hasDuration) {
        const double v = sample->videoKbps;
        p.mid = sizeFromKbps(*duration, audio, v);
        // Only the video rate is widened; the audio rate stays the same at both ends. A sample of
        // 4000 kbps gives a range from 3400 to 5000 kbps of video.
        p.low = sizeFromKbps(*duration, audio, 0.85 * v);
        p.high = sizeFromKbps(*duration, audio, 1.25 * v);
        p.basis = QStringLiteral("measured from %1 short test encodes of this file").arg(sample->clips);
        p.measured = true;
        sampleSeconds = sample->seconds;
        return p;
    }
    if (curve) {
        p.mid = curve->mid;
        p.low = curve->low;
        p.high = curve->high;
        p.basis = curve->basis;
        p.calibrated = curve->learned;
        return p;
    }
    if ((learnedRatio || calibration) && bitrate >= 1 && hasDuration) {
        // The ratios apply to the size implied by bitrate and duration, not to the file size. 8000
        // kbps over 1000 seconds gives 1,000,000,000 bytes.
        const double bytes = static_cast<double>(bitrate) * 1000.0 / 8.0 * *duration;
        // With no learned ratio, the enclosing condition guarantees a calibration row, so it can
        // be dereferenced.
        if (!learnedRatio) {
            p.mid = std::llround(calibration->mid * bytes);
            p.low = std::llround(calibration->low * bytes);
            p.high = std::llround(calibration->high * bytes);
            const QString suffix = place == EncodePlace::gpu ? QStringLiteral(" on the GPU")
                                   : hdr                     ? QStringLiteral(", HDR")
                                                             : QString();
            p.basis = calibration->count < 2
                          ? QStringLiteral("typical for %1 at %2%3 (one measured encode — soft)")
                                .arg(profile->name, tier, suffix)
                          : QStringLiteral("typical for %1 at %2%3 (%4 measured encodes)")
                                .arg(profile->name, tier, suffix)
                                .arg(calibration->count);
            return p;
        }
        const double n = learnedRatio->count;
        // The weight of the user's own results grows with their number against a fixed 3: one
        // transcode counts 0.25, three count 0.5 and nine count 0.75. Without a calibration row
        // they count in full.
        const double w = calibration ? n / (3.0 + n) : 1.0;
        // With a learned ratio of 0.4, a calibrated one of 0.6 and a weight of 0.5, the result is
        // half of the source bytes. If there is no calibrated value, the learned one stands in for
        // it and the weight is 1, so nothing is diluted.
        const auto blend = [&](double learnedValue, std::optional<double> calibrated) {
            return std::llround((learnedValue * w + calibrated.value_or(learnedValue) * (1 - w)) * bytes);
        };
        p.mid = blend(learnedRatio->median, calibration ? std::optional(calibration->mid) : std::nullopt);
        p.low = blend(learnedRatio->low, calibration ? std::optional(calibration->low) : std::nullopt);
        p.high = blend(learnedRatio->high, calibration ? std::optional(calibration->high) : std::nullopt);
        p.basis = QStringLiteral("from %1 of your transcodes").arg(learnedRatio->count);
        p.calibrated = true;
        return p;
    }
    if (profile && profile->qualityValue && hasDuration) {
        const QString target = profile->targetResolution.value_or(QStringLiteral("original"));
        // The bitrate and the learned keys follow the output's tier, so a downscaling profile is
        // not priced at the source's resolution.
        const QString targetTier = target == QLatin1String("original") ? tier : resolutionTierOf(target);
        // An unreadable or empty inventory counts as one track.
        const int tracks = facts.audioTracks ? std::max(1, static_cast<int>(facts.audioTracks->size())) : 1;
        // An HDR source that the profile tone-maps is priced as non-HDR output.
        const double video =
            typicalVideoKbps(r.targetCodec, *profile->qualityValue, place == EncodePlace::gpu,
                             profile->presetKey.value_or(QStringLiteral("medium")), targetTier,
                             report.frameRate.value_or(24.0), hdr && !profile->toneMap);
        // The profile's bitrate, or 192 kbps, applies per track unless the audio is copied (256
        // assumed) or stripped (0). Two copied tracks add 512 kbps.
        double perTrack = profile->audioBitrateKbps.value_or(192);
        if (profile->audioHandling == AudioHandling::copy) perTrack = 256;
        if (profile->audioHandling == AudioHandling::strip) perTrack = 0;
        const qint64 base = sizeFromKbps(*duration, perTrack * tracks, video);
        std::optional<LearnedFactor> factor =
            factorAt(facts.learned, crfFactorKey(r.targetCodec, *profile->qualityValue, targetTier));
        // If this exact quality value has no learned factor, the neighbouring keys are tried in
        // the order given, and the first hit wins.
        if (!factor && facts.learned) {
            for (const QString& key : neighbourCrfFactorKeys(r.targetCodec, *profile->qualityValue, targetTier)) {
                factor = factorAt(facts.learned, key);
                if (factor) break;
            }
        }
        const double b = static_cast<double>(base);
        if (factor) {
            // The factor corrects the typical size by past results: a median of 0.8 on a base of 2
            // GB predicts 1.6 GB.
            p.mid = std::llround(factor->median * b);
            p.low = std::llround(factor->low * b);
            p.high = std::llround(factor->high * b);
            p.basis = QStringLiteral("from %1 of your transcodes").arg(factor->count);
            p.calibrated = true;
        } else {
            p.mid = base;
            // With nothing learned, the range is a flat quarter either way.
            p.low = std::llround(0.75 * b);
            p.high = std::llround(1.25 * b);
            p.basis = QStringLiteral("typical for %1 %2 → %3")
                          .arg(targetTier, codecLabel(facts.sourceCodec), codecLabel(r.targetCodec));
        }
        return p;
    }
    // The last resort gives no range, so the caller judges by the middle value alone. If the
    // reference model has no answer, the size is scaled directly: 2 GB at a ratio of 0.5 gives 1
    // GB.
    p.mid = referenceSizeEstimate(report.bitrateKbps, r.sizeRatio, size, hdr, report.resolution, r.targetCodec)
                .value_or(std::llround(static_cast<double>(size) * r.sizeRatio));
    p.basis = QStringLiteral("rough guess — no duration known");
    return p;
}

}  // namespace

// An unknown size is treated as 0, which turns off the verdict flags and ends as not worthwhile.
// An empty target codec counts as none chosen.
TranscodeEstimate estimateTranscode(const QString& path, const MediaQualityReport& report,
                                    const GpuCapabilityReport& capabilities, const LearnedFactors* learned,
                                    const TranscodeSamples* samples, const std::optional<QString>& targetCodec) {
    const Facts facts{report, capabilities, learned, samples, path, report.sizeBytes.value_or(0),
                      report.videoCodec.toLower(), audioTracksOf(report)};
    const qint64 size = facts.size;
    const bool chosen = targetCodec && !targetCodec->isEmpty();
    TranscodeRecommendation r = chosen ? recommendForCodec(facts.sourceCodec, report, targetCodec->toLower())
                                       : recommendTargetCodec(facts.sourceCodec, report);

    // Without a chosen target, prefer a codec this computer's card can write.
    std::optional<QString> hardwareNote;
    // Keeps the recommendation from before a codec switch, so that the text can still say what the
    // processor could achieve.
    std::optional<TranscodeRecommendation> first;
    if (!chosen && r.sizeRatio < 1.0) {
        const QString writable = hardwareWritableCodec(r.targetCodec, capabilities);
        // A different answer means that the card cannot write the recommended codec. The
        // recommendation is then rebuilt for the writable one, ratio and profile included.
        if (writable.toLower() != r.targetCodec.toLower()) {
            hardwareNote = QStringLiteral("Max savings on %1 — compatible hardware not detected").arg(codecLabel(r.targetCodec));
            first = r;
            r = recommendForCodec(facts.sourceCodec, report, writable);
        }
    }
    // This must be read after the switch above, since the replacement codec may have a ratio of
    // 1.0 or more.
    const bool candidate = r.sizeRatio < 1.0;
    const std::optional<TranscodeProfile> profile = builtInProfileById(r.profileId);

    Prediction p;
    bool learnedRatioFound = false;
    std::optional<double> sampleSeconds;
    if (candidate) {
        p = predict(facts, r, profile ? &*profile : nullptr, learnedRatioFound, sampleSeconds);
    } else {
        // Predicting the file's own size makes the savings zero, which later marks it as not
        // worthwhile.
        p.mid = size;
    }

    const qint64 predicted = p.mid;
    const qint64 savings = size - predicted;
    const auto percentOf = [size](qint64 bytes) { return size < 1 ? 0.0 : static_cast<double>(bytes) / size * 100.0; };
    const double percent = percentOf(savings);
    // The low end counts as the best case only while the prediction lacks both a learned ratio and
    // a measurement. For a 1000 MiB file predicted at 950 with a low end of 700, the best case is
    // 700; once measured, it is 950.
    const qint64 best = !learnedRatioFound && !p.measured && p.low && *p.low < predicted ? *p.low : predicted;
    const qint64 bestSavings = size - best;
    const double bestPercent = percentOf(bestSavings);

    const bool judged = candidate && size >= 1;
    // Even the best case keeps at least 90% of the size, for example 920 of 1000 MiB.
    const bool larger = judged && static_cast<double>(best) >= 0.9 * static_cast<double>(size);
    // A 100 MiB file with a best case of 80 MiB lands here: it saves 20%, but only 20 MiB.
    const bool small = judged && !larger && bestSavings >= 1 && (bestSavings < kSmallSavingBytes || bestPercent < 10);
    // The best case clears the limits but the middle value does not. With 1000 MiB, a middle of
    // 950 and a best case of 700, the file could save 30% yet would probably save 5%.
    const bool uncertain =
        judged && !larger && !small && bestSavings >= 1 && (savings < kSmallSavingBytes || percent < 10);

    QString text;
    if (size < 1) {
        text = QStringLiteral("Size unknown until the file is read");
    } else if (larger) {
        text = QStringLiteral("About the same size or larger with %1 — this profile would not save space on this file")
                   .arg(r.profileName);
    } else if (small) {
        text = QStringLiteral("Would save only %1 (%2%), not worth a re-encode")
                   .arg(formatBytesOrDash(static_cast<double>(savings)))
                   .arg(std::lround(percent));
    } else if (uncertain) {
        text = QStringLiteral("Could save up to %1% with %2, or much less: results on files like this one vary")
                   .arg(std::lround(bestPercent))
                   .arg(r.profileName);
    } else if (!candidate && hardwareNote && first && first->sizeRatio < 1.0) {
        // Reached when the switch to a writable codec left nothing to gain although the first
        // choice would have shrunk the file. A first ratio of 0.7 is worded as about 30%.
        text = QStringLiteral(
                   "Already %1, the most compact format this PC's graphics card can write. %2 would save about %3% on "
                   "the processor, slowly.")
                   .arg(codecLabel(facts.sourceCodec), codecLabel(first->targetCodec))
                   .arg(std::lround((1.0 - first->sizeRatio) * 100.0));
    } else {
        text = r.reason;
    }
    // The reason may carry a general figure, so "saves ~40%" is rewritten with the percentage
    // predicted for this file. Without a positive saving the wording is left alone.
    if (savings > 0) {
        static const QRegularExpression claimed(QStringLiteral("saves ~\\d+%"));
        text.replace(claimed, QStringLiteral("saves ~%1%").arg(std::lround(percent)));
    }

    TranscodeEstimate e;
    e.filePath = path;
    e.fileName = fileNameOf(path);
    e.currentSizeBytes = size;
    if (!report.videoCodec.isEmpty()) e.currentCodec = report.videoCodec;
    if (!report.resolution.isEmpty()) e.currentResolution = report.resolution;
    e.isHdr = report.hdr != HdrFormat::none;
    e.hdrFormat = hdrFormatName(report.hdr);
    e.estimatedTargetSizeBytes = predicted;
    e.estimatedSavingsBytes = savings;
    e.estimatedSavingsPercent = percent;
    e.recommendedProfileName = r.profileName;
    e.recommendedProfileId = r.profileId;
    e.recommendedTargetCodec = r.targetCodec;
    e.recommendation = text;
    e.hardwareNote = hardwareNote;
    // Counted in GiB saved, so a 3 GiB saving has priority 3.0. It follows the middle prediction,
    // not the best case.
    e.priority = savings >= 1 && !larger ? static_cast<double>(savings) / kBytesPerGiB : 0.0;
    // An uncertain file is deliberately absent here, so it is still offered. The last test catches
    // non-candidates and files of unknown size.
    e.notWorthwhile = small || larger || bestSavings < 1;
    // These fields stay empty for an unmeasured file; the row texts use that to tell an estimate
    // from a measurement.
    if (p.measured) {
        e.measuredTargetSizeBytes = predicted;
        e.measuredSavingsBytes = savings;
        e.measuredSavingsPercent = percent;
        e.measuredSampleSeconds = std::llround(sampleSeconds.value_or(0));
    }
    e.estimatedTargetMinBytes = p.low;
    e.estimatedTargetMaxBytes = p.high;
    e.isCalibrated = p.calibrated;
    e.estimateBasis = p.basis;
    // The kind is fixed here whatever the file is. Totals, filters and row texts depend on this
    // field, so another kind has to be set after the call.
    e.kind = QStringLiteral("movie");
    return e;
}

}  // namespace vlx
