#pragma once

#include "app/media/transcode/gpu_capability_report.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace vlx {

class ProcessRunner;
class SettingsStore;

// The hardware encoders (decoders) of the tables that an FFmpeg listing names,
// in listing order.
std::vector<HardwareEncoder> parseHardwareEncoders(const QString& listing);
std::vector<HardwareEncoder> parseHardwareDecoders(const QString& listing);
GpuVendor detectPrimaryVendor(const std::vector<HardwareEncoder>& encoders, const std::optional<QString>& adapterName);
// Changes exactly when the adapter name or the listed hardware encoders change.
QString hardwareSignature(const std::optional<QString>& adapterName, const std::vector<HardwareEncoder>& encoders);

// The arguments of one test encode: one black frame through the encoder,
// thrown away. VAAPI encoders take only frames already on the card, so theirs
// are uploaded first.
QStringList validationEncodeArguments(const QString& encoder);

// Runs one test encode per listed hardware encoder, one after the other, each
// stopped after 5 seconds; yields the names that encoded their frame.
std::set<QString> validateHardwareEncoders(const ProcessRunner& runner, const QString& ffmpeg,
                                           const std::vector<HardwareEncoder>& encoders);

struct GpuScanTools {
    std::function<std::optional<QString>()> findFfmpeg;
    std::function<std::optional<QString>()> readGpuName;
};

// One full scan: the two listings and the adapter name, then the test encodes
// unless the validation cache holds verdicts for this hardware. Blocks its
// (worker) thread. Without FFmpeg, or on any failure, the empty report.
GpuCapabilityReport scanGpuCapabilities(const GpuScanTools& tools, const ProcessRunner& runner,
                                        SettingsStore& settings);

}  // namespace vlx
