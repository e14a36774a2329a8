#pragma once

#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <optional>
#include <vector>

namespace vlx {

inline const QString kLastTranscodeProfileKey = QStringLiteral("last_transcode_profile_id");

// The profiles the queue dialog offers: the custom ones first, then the
// built-ins, without those whose codec this computer cannot encode at all.
struct OfferedProfiles {
    std::vector<TranscodeProfile> profiles;
    int hidden = 0;
};
OfferedProfiles offerProfilesForQueue(const std::vector<TranscodeProfile>& custom,
                                      const std::optional<GpuCapabilityReport>& report);

// Whether this computer can carry the profile out from the convert action: a
// profile that only copies always; otherwise its codec must be encodable
// here, and a built-in that asks for the graphics card needs a hardware
// encoder for it (a custom one falls back to software when the card fails).
bool profileUsableHere(const TranscodeProfile& profile, const GpuCapabilityReport& report);
// The convert action's list: the custom profiles, then the built-ins, each
// kept when `profileUsableHere`.
OfferedProfiles offerProfilesUsableHere(const std::vector<TranscodeProfile>& custom, const GpuCapabilityReport& report);

// The profile the dialog starts on: the one last used from it, else the
// analysis's recommendation, else none.
std::optional<qint64> initialQueueProfile(const std::vector<TranscodeProfile>& offered,
                                          std::optional<qint64> lastUsedId, std::optional<qint64> recommendedId);

// The drop-down item of a profile; a profile asking for the graphics card for
// a codec this computer cannot encode says "  (no GPU support)".
QString queueProfileItemLabel(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report);

// At most one of these rows under the profile: the codec cannot be encoded
// here at all, or it will run on the processor.
struct EncoderRow {
    bool warning = false;
    QString text;
};
std::optional<EncoderRow> encoderRowFor(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report);

}  // namespace vlx
