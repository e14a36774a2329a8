/*
 * Decides which transcode profiles a list offers, which one it starts on, and what is said about
 * each on this computer. Both lists go through one filter and differ only in the test they hand
 * it. The label and the row beneath a profile stay silent about encoders while there is no
 * capability report.
 */
#include "app/media/transcode/queue_transcode_choices.h"

#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/profile_summary.h"
#include "app/media/transcode/shrink_convert_texts.h"

#include <algorithm>
#include <functional>

namespace vlx {

namespace {

OfferedProfiles offerProfiles(const std::vector<TranscodeProfile>& custom,
                              const std::function<bool(const TranscodeProfile&)>& offer) {
    // Works on a copy, so profiles can be moved into the result without touching the caller's
    // list. If 2 custom and 5 built-in profiles go in and one is refused, 6 are offered and
    // `hidden` is 1.
    std::vector<TranscodeProfile> all = custom;
    for (TranscodeProfile& builtIn : builtInTranscodeProfiles()) all.push_back(std::move(builtIn));
    OfferedProfiles offered;
    for (TranscodeProfile& profile : all) {
        if (offer(profile)) {
            offered.profiles.push_back(std::move(profile));
        } else {
            ++offered.hidden;
        }
    }
    return offered;
}

}  // namespace

OfferedProfiles offerProfilesForQueue(const std::vector<TranscodeProfile>& custom,
                                      const std::optional<GpuCapabilityReport>& report) {
    return offerProfiles(custom,
                         [&](const TranscodeProfile& profile) { return !profileUnavailableHere(profile, report); });
}

bool profileUsableHere(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    if (!profile.targetVideoCodec) return true;
    const QString codec = profile.targetVideoCodec->toLower();
    if (!canEncodeCodec(report, codec)) return false;
    // Take a codec with only a software encoder here: a built-in that asks for the GPU is refused,
    // while a custom profile with the same settings passes.
    return !(profile.isBuiltIn && profile.useGpuAcceleration) || hardwareEncoderFor(report, codec).has_value();
}

OfferedProfiles offerProfilesUsableHere(const std::vector<TranscodeProfile>& custom,
                                        const GpuCapabilityReport& report) {
    return offerProfiles(custom, [&](const TranscodeProfile& profile) { return profileUsableHere(profile, report); });
}

std::optional<qint64> initialQueueProfile(const std::vector<TranscodeProfile>& offered,
                                          std::optional<qint64> lastUsedId, std::optional<qint64> recommendedId) {
    // The list order is the priority. An id missing from the offered profiles is passed over, so
    // if last-used 12 was filtered out and recommended -3 is offered, the result is -3.
    for (const std::optional<qint64>& wanted : {lastUsedId, recommendedId}) {
        if (!wanted) continue;
        const bool found = std::any_of(offered.begin(), offered.end(),
                                       [&](const TranscodeProfile& profile) { return profile.id == *wanted; });
        if (found) return wanted;
    }
    return std::nullopt;
}

QString queueProfileItemLabel(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report) {
    QString label = QStringLiteral("%1 — %2").arg(profile.name, profileCodecLabel(profile));
    if (profile.useGpuAcceleration && profile.targetVideoCodec && report &&
        !canEncodeCodec(*report, *profile.targetVideoCodec)) {
        label += QStringLiteral("  (no GPU support)");
    }
    return label;
}

std::optional<EncoderRow> encoderRowFor(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report) {
    if (!profile.targetVideoCodec || !report) return std::nullopt;
    const QString& codec = *profile.targetVideoCodec;
    // Tested first because a codec with no encoder at all would also lack a verified hardware one,
    // and would otherwise get the milder processor note.
    if (!canEncodeCodec(*report, codec)) return EncoderRow{true, noEncoderMessage(codec)};
    if (profile.useGpuAcceleration && !verifiedHardwareEncoderFor(*report, codec)) {
        // A codec for which cpuEncodeNote has no text gets no row.
        if (const std::optional<QString> note = cpuEncodeNote(codec)) return EncoderRow{false, *note};
    }
    return std::nullopt;
}

}  // namespace vlx
