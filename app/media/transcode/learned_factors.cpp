/*
 * Derives factors for size estimates from finished transcodes and measured samples. Three builders
 * turn their input into pairs of key and value: output over source bitrate, measured over
 * predicted video bitrate, and sample over curve value. summarizeLearnedValues then drops outliers
 * and reduces each key to a median with a low and a high bound. loadLearnedFactors runs all three
 * and merges the results into one map, each kind under keys from its own key function.
 */
#include "app/media/transcode/learned_factors.h"

#include "app/catalog/media/resolution_tiers.h"
#include "app/db/db_session.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/size_model.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace vlx {

namespace {

// Points into the caller's vector, so it is valid only while that vector is unchanged. Null means
// the job's profile is not in the list, and both callers then skip the job.
const TranscodeProfile* profileOfJob(const std::vector<TranscodeProfile>& profiles, qint64 id) {
    for (const TranscodeProfile& profile : profiles) {
        if (profile.id == id) return &profile;
    }
    return nullptr;
}

bool isFinishedTranscode(const TranscodeQueueItem& job) {
    return job.status == QLatin1String("completed") && job.kind == QLatin1String("transcode");
}

bool hasFixedBitrate(const TranscodeProfile& profile) {
    return profile.videoBitrateKbps && *profile.videoBitrateKbps > 0;
}

// A target resolution decides the tier even when the source is taller. Otherwise cut-offs between
// the usual heights sort the source, so 1036 lines still count as 1080p. With neither there is no
// tier, and each caller picks its own fallback.
std::optional<QString> jobTier(const TranscodeQueueItem& job, const TranscodeProfile& profile) {
    if (profile.targetResolution && !profile.targetResolution->isEmpty() &&
        *profile.targetResolution != QLatin1String("original")) {
        return normalizeResolutionLabel(*profile.targetResolution);
    }
    if (!job.sourceHeight) return std::nullopt;
    const qint64 height = *job.sourceHeight;
    if (height < 650) return QStringLiteral("sd");
    if (height < 900) return QStringLiteral("720p");
    if (height < 1300) return QStringLiteral("1080p");
    if (height < 1800) return QStringLiteral("1440p");
    return QStringLiteral("2160p");
}

double quantileOf(const std::vector<double>& sorted, double p) {
    // The list must be sorted and not empty, as size() - 1 would wrap. For 0.4, 0.5, 0.8, 1.0 and
    // p = 0.25, x is 0.75, so the result lies three quarters of the way from 0.4 to 0.5: 0.475.
    const double x = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(x));
    const auto above = static_cast<std::size_t>(std::ceil(x));
    return sorted[below] + (sorted[above] - sorted[below]) * (x - std::floor(x));
}

}  // namespace

LearnedFactors summarizeLearnedValues(const std::vector<std::pair<QString, double>>& values) {
    std::map<QString, std::vector<double>> groups;
    for (const auto& [key, value] : values) {
        // Values outside 0.2 to 5 are dropped, NaN included. A key left with none gets no group,
        // so quantileOf never sees an empty list.
        if (value >= 0.2 && value <= 5.0) groups[key].push_back(value);
    }
    LearnedFactors factors;
    for (auto& [key, group] : groups) {
        std::sort(group.begin(), group.end());
        LearnedFactor factor;
        factor.median = quantileOf(group, 0.5);
        factor.count = static_cast<int>(group.size());
        // Quartiles of one or two values would say little, so the bounds are 20% either side: 0.5
        // and 0.7 give a median of 0.6, from 0.48 to 0.72.
        if (group.size() < 3) {
            factor.low = factor.median * 0.8;
            factor.high = factor.median * 1.2;
        } else {
            factor.low = quantileOf(group, 0.25);
            factor.high = quantileOf(group, 0.75);
        }
        factors[key] = factor;
    }
    return factors;
}

LearnedFactors ratioFactorsFromJobs(const std::vector<TranscodeQueueItem>& jobs,
                                    const std::vector<TranscodeProfile>& profiles) {
    // Per file and key, the ratio met last.
    std::map<std::pair<QString, QString>, double> perFile;
    for (const TranscodeQueueItem& job : jobs) {
        if (!isFinishedTranscode(job)) continue;
        const double output = static_cast<double>(job.outputSizeBytes.value_or(0));
        const double seconds = job.sourceDurationSec.value_or(0);
        const double sourceKbps = static_cast<double>(job.sourceBitrateKbps.value_or(0));
        if (!(output > 0 && seconds > 0 && sourceKbps > 0)) continue;
        const TranscodeProfile* profile = profileOfJob(profiles, job.profileId);
        // A fixed bitrate sets the output size whatever the source, so its ratio would not carry
        // over to other files.
        if (!profile || hasFixedBitrate(*profile)) continue;
        // Bytes become kilobits per second, sound included: 900,000,000 bytes over 3600 seconds
        // are 2000 kbps, which against a source of 8000 gives 0.25.
        const double ratio = (output * 8 / 1000 / seconds) / sourceKbps;
        // Names that differ only in case are one file only where the file system says so.
        const QString file = samplePathKey(job.inputPath);
        // Each job counts for its own tier and for "any"; without a tier both writes hit the same
        // entry. A file converted again replaces its earlier ratio, so it weighs once per key.
        perFile[{ratioFactorKey(job.profileId, jobTier(job, *profile).value_or(QStringLiteral("any"))), file}] = ratio;
        perFile[{ratioFactorKey(job.profileId, QStringLiteral("any")), file}] = ratio;
    }
    std::vector<std::pair<QString, double>> values;
    values.reserve(perFile.size());
    for (const auto& [key, ratio] : perFile) values.emplace_back(key.first, ratio);
    return summarizeLearnedValues(values);
}

LearnedFactors calibrationFactorsFromJobs(const std::vector<TranscodeQueueItem>& jobs,
                                          const std::vector<TranscodeProfile>& profiles) {
    std::vector<std::pair<QString, double>> values;
    for (const TranscodeQueueItem& job : jobs) {
        if (!isFinishedTranscode(job)) continue;
        const double output = static_cast<double>(job.outputSizeBytes.value_or(0));
        const double seconds = job.sourceDurationSec.value_or(0);
        if (!(output > 0 && seconds > 0)) continue;
        const TranscodeProfile* profile = profileOfJob(profiles, job.profileId);
        if (!profile || !profile->targetVideoCodec || profile->targetVideoCodec->isEmpty() || !profile->qualityValue ||
            hasFixedBitrate(*profile)) {
            continue;
        }
        // Only the total size is known, so the sound is estimated and taken off below: 2000 kbps
        // in all with the default 192 leaves 1808 for the video.
        const double audioKbps = profile->audioHandling == AudioHandling::copy ? 256.0
                                 : profile->audioHandling == AudioHandling::strip
                                     ? 0.0
                                     : profile->audioBitrateKbps.value_or(192);
        const QString tier = jobTier(job, *profile).value_or(QStringLiteral("1080p"));
        const QString codec = profile->targetVideoCodec->toLower();
        const double predicted = typicalVideoKbps(codec, *profile->qualityValue, profile->useGpuAcceleration,
                                                  profile->presetKey.value_or(QStringLiteral("medium")), tier,
                                                  job.sourceFps.value_or(24), false);
        if (!(predicted > 0)) continue;
        const double measured = output * 8 / 1000 / seconds - audioKbps;
        // The sound estimate can exceed the whole bitrate of a very small output, and such a job
        // is left out.
        if (!(measured > 0)) continue;
        values.emplace_back(crfFactorKey(codec, *profile->qualityValue, tier), measured / predicted);
    }
    return summarizeLearnedValues(values);
}

LearnedFactors curveFactorsFromSamples(const TranscodeSamples& samples) {
    std::vector<std::pair<QString, double>> values;
    for (const auto& [key, sample] : samples) {
        const std::optional<TranscodeProfile> profile = builtInProfileById(sample.profile);
        if (!profile) continue;
        const bool gpu = isTableHardwareEncoder(sample.encoder);
        const std::optional<ProfileCurve> curve = profileCurve(profile->name, gpu);
        if (!curve || !(sample.sourceVideoKbps > 0)) continue;
        // Dividing by the curve's value for the sample's own tier lets samples of different tiers
        // share one key. A tier with no value falls back to the 1080p one.
        double reference = curveValueAt(*curve, sample.tier);
        if (!(reference > 0)) reference = curve->p1080;
        if (!(reference > 0)) continue;
        values.emplace_back(curveFactorKey(gpu, sample.profile), sample.videoKbps / reference);
    }
    return summarizeLearnedValues(values);
}

LearnedFactors loadLearnedFactors(DbSession& session, const TranscodeSamples& samples) {
    LearnedFactors factors;
    // A failed read is logged and costs only the factors from jobs; those from samples are still
    // returned.
    const auto jobs = allTranscodeQueueItems(session);
    if (jobs) {
        // Jobs of saved profiles that cannot be read are weighed by the built-ins only.
        const std::vector<TranscodeProfile> profiles =
            transcodeProfilesWithBuiltIns(session).value_or(builtInTranscodeProfiles());
        factors = calibrationFactorsFromJobs(*jobs, profiles);
        factors.merge(ratioFactorsFromJobs(*jobs, profiles));
    } else {
        qInfo().noquote() << QStringLiteral("TranscodeCalibrationFactors: ") + jobs.error().message;
    }
    factors.merge(curveFactorsFromSamples(samples));
    return factors;
}

}  // namespace vlx
