/*
 * Describes transcode profiles for display and orders the built-in ones by what the GPU report
 * says can be encoded. The summary is built from the stored row alone, while the ordering rests on
 * `profileUnavailableHere`.
 */
#include "app/media/transcode/profile_summary.h"

#include "app/media/transcode/transcode_profile.h"

#include "app/media/transcode/codec_vocabulary.h"

#include <QStringList>

#include <algorithm>

namespace vlx {

QString profileSummary(const TranscodeProfileRow& row) {
    QStringList parts;
    if (row.targetVideoCodec && !row.targetVideoCodec->isEmpty()) parts << row.targetVideoCodec->toUpper();
    // A bitrate of at least 1 wins over the quality value. With bitrate 0 and quality 23 the line
    // says "CRF 23"; with neither, this part is left out.
    if (row.videoBitrateKbps && *row.videoBitrateKbps >= 1) {
        parts << QStringLiteral("%1 kbps").arg(*row.videoBitrateKbps);
    } else if (row.qualityValue) {
        parts << QStringLiteral("CRF %1").arg(*row.qualityValue);
    }
    if (row.targetResolution && !row.targetResolution->isEmpty() && *row.targetResolution != u"original") {
        parts << *row.targetResolution;
    }
    parts << row.audioHandling + QStringLiteral(" audio");
    if (row.extraArgs && hasStereoDownmixFlag(*row.extraArgs)) parts << QStringLiteral("stereo downmix");
    if (row.subtitleHandling == u"strip") {
        parts << QStringLiteral("subtitles removed");
    } else if (row.subtitleHandling == u"burnIn") {
        parts << QStringLiteral("subtitles burned in");
    }
    if (row.audioHandling == u"strip") parts << QStringLiteral("audio removed");
    parts << row.outputContainer.toUpper() + QStringLiteral(" out");
    if (row.outputMode == u"spawnVersion" && row.versionTag && !row.versionTag->isEmpty()) {
        parts << QStringLiteral("spawn \"%1\"").arg(*row.versionTag);
    }
    return parts.join(QStringLiteral(" · "));
}

// A profile without a target codec, or a report that has not arrived, counts as available, so
// nothing is marked down on missing knowledge.
bool profileUnavailableHere(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report) {
    return profile.targetVideoCodec && report && !canEncodeCodec(*report, *profile.targetVideoCodec);
}

std::vector<TranscodeProfile> builtInsByAvailability(const std::optional<GpuCapabilityReport>& report) {
    std::vector<TranscodeProfile> profiles = builtInTranscodeProfiles();
    // Two profiles of the same group compare as equal, and the stable sort then keeps their
    // built-in order. Without a report all are equal and the list stays as it was.
    std::stable_sort(profiles.begin(), profiles.end(), [&](const TranscodeProfile& a, const TranscodeProfile& b) {
        return !profileUnavailableHere(a, report) && profileUnavailableHere(b, report);
    });
    return profiles;
}

}  // namespace vlx
