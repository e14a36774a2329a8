#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// How much one file would shrink under one profile, for the one-file dialog.
struct ShrinkProjection {
    qint64 projectedBytes = 0;  // the current size when there is no saving
    int savingPercent = 0;      // 1..100 when the file shrinks, else 0
    std::optional<int> bestSavingPercent;  // only when larger than the saving
    std::optional<QString> note;           // why there is no saving

    friend bool operator==(const ShrinkProjection&, const ShrinkProjection&) = default;
};

// Pure: the size model's codec ratio, then the profile's measured curve or
// its calibration row, for this computer's encoder place.
ShrinkProjection shrinkEstimate(const MediaQualityReport& report, const TranscodeProfile& profile,
                                const GpuCapabilityReport& capabilities);
// Biggest saving first, then the profiles without a target codec, then the
// rest; equal ones keep their order. Without a report the order stays.
std::vector<TranscodeProfile> orderProfilesBySaving(std::vector<TranscodeProfile> profiles,
                                                    const std::optional<MediaQualityReport>& report,
                                                    const GpuCapabilityReport& capabilities);

// The height label ffprobe's stream height stands for: "4k" from 2160 lines,
// "1080p" from 1080, else "<height>p".
QString encodeHeightLabel(int height);
// The expected time to encode `seconds` of video with the encoder at that
// height (a 24 fps source at the encoder's estimated speed); none when no
// speed is known.
std::optional<std::chrono::seconds> estimateEncodeDuration(const QString& encoder,
                                                           const std::optional<QString>& heightLabel, double seconds);
// The encoder a profile's encode time is estimated for: the hardware encoder
// of its codec when the GPU switch is on and one is verified, else the
// software encoder by codec.
QString encodeTimeEncoderFor(const TranscodeProfile& profile, const GpuCapabilityReport& capabilities);
// "~45m" for the file under the profile, from one ffprobe run (10 s limit);
// empty when anything is unknown. Blocks: call it on a worker.
QString estimateEncodeTimeText(const ProcessRunner& runner, const std::optional<QString>& ffprobe, const QString& path,
                               const TranscodeProfile& profile, const GpuCapabilityReport& capabilities);

}  // namespace vlx
