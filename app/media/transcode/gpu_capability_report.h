#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace vlx {

// Stored by value name (see gpuVendorName), so the order only matters to code.
enum class GpuVendor { nvidia, intel, amd, none };

QString gpuVendorName(GpuVendor vendor);
// The vendor whose value name is the text exactly; `none` for anything else.
GpuVendor gpuVendorFromName(const QString& name);

// One hardware encoder or decoder that FFmpeg may list.
struct HardwareEncoder {
    QString name;   // FFmpeg's name, "hevc_nvenc"
    QString codec;  // "h264", "hevc" or "av1"
    GpuVendor vendor = GpuVendor::none;
    QString displayName;

    friend bool operator==(const HardwareEncoder&, const HardwareEncoder&) = default;
};

// What this computer's FFmpeg and graphics card can do. Only the capability
// service makes one; everything else reads it. A listed hardware encoder is
// not trusted until it is in `verified`.
struct GpuCapabilityReport {
    GpuVendor primaryVendor = GpuVendor::none;
    std::vector<HardwareEncoder> encoders;  // in the order FFmpeg lists them
    std::vector<HardwareEncoder> decoders;
    std::optional<QString> gpuName;
    bool av1Enc = false;   // a listed AV1 hardware encoder is verified
    bool av1Dec = false;   // an AV1 hardware decoder is listed
    bool hevcEnc = false;  // a listed HEVC hardware encoder is verified
    bool hevcDec = false;
    bool svtAv1 = false;  // the listing mentions libsvtav1
    std::set<QString> verified;
    std::set<QString> softwareEncoders;
    QDateTime scannedAt;

    // Nothing listed, nothing verified, made now.
    static GpuCapabilityReport empty();

    bool isVerified(const QString& encoder) const { return verified.contains(encoder); }

    friend bool operator==(const GpuCapabilityReport&, const GpuCapabilityReport&) = default;
};

// How well a codec can be encoded here.
enum class HwCodecSupport { verifiedHw, driverUpdateMayEnable, cpuOnly, unavailable };
// Where a profile's encode runs: a verified hardware encoder, a listed one not
// yet proven, or the processor.
enum class EncodePlace { gpu, maybeGpu, cpu };

}  // namespace vlx
