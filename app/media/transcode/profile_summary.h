#pragma once

#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One line of a stored profile's settings: "HEVC · CRF 23 · copy audio · MKV out".
QString profileSummary(const TranscodeProfileRow& row);

// Whether this computer cannot run the profile: it has a target codec
// that the (arrived) report cannot encode at all.
bool profileUnavailableHere(const TranscodeProfile& profile, const std::optional<GpuCapabilityReport>& report);
// The built-ins with those this computer can run first, each group in order.
std::vector<TranscodeProfile> builtInsByAvailability(const std::optional<GpuCapabilityReport>& report);

}  // namespace vlx
