#pragma once

#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace vlx {

// The fixed vocabulary of codecs and FFmpeg encoders the planner knows, and the
// decisions made on it. Nothing here keeps state or starts a program.

// The hardware encoders FFmpeg may list, in the order a listing line is matched.
std::span<const HardwareEncoder> hardwareEncoderTable();
std::span<const HardwareEncoder> hardwareDecoderTable();
// The software encoders a capability scan looks for.
const QStringList& knownSoftwareEncoders();
// By lower-cased codec ("avc" and "h265" included), most preferred first.
QStringList softwareEncoderPreferences(const QString& codec);

bool isTableHardwareEncoder(const QString& encoder);
bool isH264Encoder(const QString& encoder);
// Whether the encoder can write 10-bit HDR output.
bool encoderKeepsHdr(const QString& encoder);

QString codecLabel(const std::optional<QString>& codec);
std::optional<int> targetHeightFor(const QString& resolutionLabel);

std::optional<HardwareEncoder> hardwareEncoderFor(const GpuCapabilityReport& report, const QString& codec);
// The same, but only once it has been verified: what the screens call
// "encodes on the graphics card" (FFmpeg lists encoders a computer lacks).
std::optional<HardwareEncoder> verifiedHardwareEncoderFor(const GpuCapabilityReport& report, const QString& codec);
std::optional<QString> preferredSoftwareEncoder(const GpuCapabilityReport& report, const QString& codec);
bool hasSoftwareEncoder(const GpuCapabilityReport& report, const QString& codec);

// The encoder a profile is planned to use here; a listed hardware encoder
// counts even before it is proven.
QString encoderForProfile(const TranscodeProfile& profile, const GpuCapabilityReport& report);
// The encoder that will really run: hardware only once verified.
QString runnableEncoderFor(const TranscodeProfile& profile, const GpuCapabilityReport& report);
// None when this computer has no encoder at all for the job.
std::optional<QString> availableEncoderFor(const GpuCapabilityReport& report, const std::optional<QString>& codec,
                                           const std::optional<QString>& explicitEncoder, bool gpuAllowed);
EncodePlace encodePlaceOf(const TranscodeProfile& profile, const GpuCapabilityReport& report);

bool canEncodeCodec(const GpuCapabilityReport& report, const QString& codec);
HwCodecSupport hwCodecSupportFor(const GpuCapabilityReport& report, const QString& codec);
// Whether the named graphics card's family can encode the codec at all, so
// that a newer driver may enable it.
bool gpuModelCouldEncode(const std::optional<QString>& gpuName, const QString& codec);
QString hardwareWritableCodec(const QString& codec, const GpuCapabilityReport& report);

QString noEncoderMessage(const std::optional<QString>& codec);
std::optional<QString> cpuEncodeNote(const std::optional<QString>& codec);
// The warning that an encode would lose the source's HDR, or none.
std::optional<QString> hdrEncoderWarning(const QString& encoder, const TranscodeProfile& profile,
                                         const std::optional<QString>& sourceHdrFormat);

// A rough speed, in frames per second, to estimate encode times with.
double estimatedEncoderFps(const QString& encoder, const std::optional<QString>& resolutionLabel);

}  // namespace vlx
