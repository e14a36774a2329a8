#include "app/media/transcode/codec_vocabulary.h"

#include "app/media/transcode/tone_map_filter.h"

#include <QRegularExpression>

#include <array>

namespace vlx {

namespace {

HardwareEncoder entry(const char* name, const char* codec, GpuVendor vendor, const char* label) {
    return {QString::fromLatin1(name), QString::fromLatin1(codec), vendor, QString::fromLatin1(label)};
}

const std::array<HardwareEncoder, 12>& encoderRows() {
    static const std::array<HardwareEncoder, 12> rows{
        entry("h264_nvenc", "h264", GpuVendor::nvidia, "NVIDIA NVENC H.264"),
        entry("hevc_nvenc", "hevc", GpuVendor::nvidia, "NVIDIA NVENC H.265"),
        entry("av1_nvenc", "av1", GpuVendor::nvidia, "NVIDIA NVENC AV1"),
        entry("h264_qsv", "h264", GpuVendor::intel, "Intel QSV H.264"),
        entry("hevc_qsv", "hevc", GpuVendor::intel, "Intel QSV H.265"),
        entry("av1_qsv", "av1", GpuVendor::intel, "Intel QSV AV1"),
        entry("h264_amf", "h264", GpuVendor::amd, "AMD AMF H.264"),
        entry("hevc_amf", "hevc", GpuVendor::amd, "AMD AMF H.265"),
        entry("av1_amf", "av1", GpuVendor::amd, "AMD AMF AV1"),
        entry("h264_vaapi", "h264", GpuVendor::intel, "VAAPI H.264"),
        entry("hevc_vaapi", "hevc", GpuVendor::intel, "VAAPI H.265"),
        entry("av1_vaapi", "av1", GpuVendor::intel, "VAAPI AV1"),
    };
    return rows;
}

const std::array<HardwareEncoder, 6>& decoderRows() {
    static const std::array<HardwareEncoder, 6> rows{
        entry("h264_cuvid", "h264", GpuVendor::nvidia, "NVIDIA CUVID H.264"),
        entry("hevc_cuvid", "hevc", GpuVendor::nvidia, "NVIDIA CUVID H.265"),
        entry("av1_cuvid", "av1", GpuVendor::nvidia, "NVIDIA CUVID AV1"),
        entry("h264_qsv", "h264", GpuVendor::intel, "Intel QSV H.264"),
        entry("hevc_qsv", "hevc", GpuVendor::intel, "Intel QSV H.265"),
        entry("av1_qsv", "av1", GpuVendor::intel, "Intel QSV AV1"),
    };
    return rows;
}

bool isH264Name(const QString& lower) {
    return lower == QLatin1String("h264") || lower == QLatin1String("avc");
}
bool isHevcName(const QString& lower) {
    return lower == QLatin1String("hevc") || lower == QLatin1String("h265");
}

// The last resort when neither hardware nor a preferred software encoder was
// found; the codec is compared as given.
QString codecDefaultEncoder(const QString& codec) {
    if (codec == QLatin1String("hevc")) return QStringLiteral("libx265");
    if (codec == QLatin1String("av1")) return QStringLiteral("libsvtav1");
    if (codec == QLatin1String("vp9")) return QStringLiteral("libvpx-vp9");
    return QStringLiteral("libx264");
}

bool listsEncoderOfCodec(const GpuCapabilityReport& report, const QString& codec, bool verifiedOnly) {
    for (const HardwareEncoder& encoder : report.encoders) {
        if (encoder.codec == codec && (!verifiedOnly || report.isVerified(encoder.name))) return true;
    }
    return false;
}

enum class HardwareUse { planned, verifiedOnly };

// The shared steps of the planned and runnable encoder: explicit encoder,
// then hardware, then the preferred software encoder.
std::optional<QString> chooseEncoder(const GpuCapabilityReport& report, const std::optional<QString>& codec,
                                     const std::optional<QString>& explicitEncoder, bool gpuAllowed, HardwareUse use) {
    if (explicitEncoder && !explicitEncoder->isEmpty()) return *explicitEncoder;
    const QString target = codec.value_or(QStringLiteral("hevc"));
    if (gpuAllowed) {
        if (const auto hardware = hardwareEncoderFor(report, target)) {
            if (use == HardwareUse::planned || report.isVerified(hardware->name)) return hardware->name;
        }
    }
    return preferredSoftwareEncoder(report, target);
}

bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

}  // namespace

std::span<const HardwareEncoder> hardwareEncoderTable() {
    return encoderRows();
}

std::span<const HardwareEncoder> hardwareDecoderTable() {
    return decoderRows();
}

const QStringList& knownSoftwareEncoders() {
    static const QStringList names{QStringLiteral("libx264"),   QStringLiteral("libx265"),
                                   QStringLiteral("libopenh264"), QStringLiteral("libkvazaar"),
                                   QStringLiteral("libsvtav1"), QStringLiteral("libaom-av1"),
                                   QStringLiteral("libvpx-vp9")};
    return names;
}

QStringList softwareEncoderPreferences(const QString& codec) {
    const QString lower = codec.toLower();
    if (isH264Name(lower)) return {QStringLiteral("libx264"), QStringLiteral("libopenh264")};
    if (isHevcName(lower)) return {QStringLiteral("libx265"), QStringLiteral("libkvazaar")};
    if (lower == QLatin1String("av1")) return {QStringLiteral("libsvtav1"), QStringLiteral("libaom-av1")};
    if (lower == QLatin1String("vp9")) return {QStringLiteral("libvpx-vp9")};
    return {};
}

bool isTableHardwareEncoder(const QString& encoder) {
    for (const HardwareEncoder& row : encoderRows()) {
        if (row.name == encoder) return true;
    }
    return false;
}

bool isH264Encoder(const QString& encoder) {
    const QString lower = encoder.toLower();
    return lower == QLatin1String("libx264") || lower == QLatin1String("libopenh264") ||
           lower.startsWith(QLatin1String("h264_"));
}

bool encoderKeepsHdr(const QString& encoder) {
    return !(isH264Encoder(encoder) || encoder.toLower() == QLatin1String("libkvazaar"));
}

QString codecLabel(const std::optional<QString>& codec) {
    const QString lower = codec.value_or(QString()).toLower();
    if (isH264Name(lower)) return QStringLiteral("H.264");
    if (isHevcName(lower)) return QStringLiteral("HEVC");
    if (lower == QLatin1String("av1")) return QStringLiteral("AV1");
    if (lower == QLatin1String("vp9")) return QStringLiteral("VP9");
    return lower.toUpper();
}

std::optional<int> targetHeightFor(const QString& resolutionLabel) {
    const QString lower = resolutionLabel.toLower();
    if (lower == QLatin1String("4k") || lower == QLatin1String("2160p")) return 2160;
    for (const int height : {360, 480, 720, 1080, 1440}) {
        if (lower == QString::number(height) + QLatin1Char('p')) return height;
    }
    QString digits = resolutionLabel;
    digits.remove(QLatin1Char('p'));
    bool ok = false;
    const int height = digits.toInt(&ok);
    if (!ok) return std::nullopt;
    return height;
}

std::optional<HardwareEncoder> verifiedHardwareEncoderFor(const GpuCapabilityReport& report, const QString& codec) {
    const std::optional<HardwareEncoder> encoder = hardwareEncoderFor(report, codec);
    if (!encoder || !report.isVerified(encoder->name)) return std::nullopt;
    return encoder;
}

std::optional<HardwareEncoder> hardwareEncoderFor(const GpuCapabilityReport& report, const QString& codec) {
    std::vector<HardwareEncoder> candidates;
    for (const HardwareEncoder& encoder : report.encoders) {
        if (encoder.codec == codec) candidates.push_back(encoder);
    }
    if (candidates.empty()) return std::nullopt;
    std::vector<HardwareEncoder> pool;
    for (const HardwareEncoder& encoder : candidates) {
        if (report.isVerified(encoder.name)) pool.push_back(encoder);
    }
    if (pool.empty()) pool = candidates;
    for (const GpuVendor vendor : {GpuVendor::nvidia, GpuVendor::intel, GpuVendor::amd}) {
        for (const HardwareEncoder& encoder : pool) {
            if (encoder.vendor == vendor) return encoder;
        }
    }
    return pool.front();
}

std::optional<QString> preferredSoftwareEncoder(const GpuCapabilityReport& report, const QString& codec) {
    for (const QString& name : softwareEncoderPreferences(codec)) {
        if (report.softwareEncoders.contains(name)) return name;
    }
    if (codec.toLower() == QLatin1String("av1") && report.svtAv1) return QStringLiteral("libsvtav1");
    return std::nullopt;
}

bool hasSoftwareEncoder(const GpuCapabilityReport& report, const QString& codec) {
    if (codec.toLower() == QLatin1String("av1") && report.svtAv1) return true;
    for (const QString& name : softwareEncoderPreferences(codec)) {
        if (report.softwareEncoders.contains(name)) return true;
    }
    return false;
}

QString encoderForProfile(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    const QString codec = profile.targetVideoCodec.value_or(QStringLiteral("hevc"));
    return chooseEncoder(report, codec, profile.videoCodecKey, profile.useGpuAcceleration, HardwareUse::planned)
        .value_or(codecDefaultEncoder(codec));
}

QString runnableEncoderFor(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    const QString codec = profile.targetVideoCodec.value_or(QStringLiteral("hevc"));
    return chooseEncoder(report, codec, profile.videoCodecKey, profile.useGpuAcceleration, HardwareUse::verifiedOnly)
        .value_or(codecDefaultEncoder(codec));
}

std::optional<QString> availableEncoderFor(const GpuCapabilityReport& report, const std::optional<QString>& codec,
                                           const std::optional<QString>& explicitEncoder, bool gpuAllowed) {
    return chooseEncoder(report, codec, explicitEncoder, gpuAllowed, HardwareUse::planned);
}

EncodePlace encodePlaceOf(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    const QString encoder = encoderForProfile(profile, report);
    if (!isTableHardwareEncoder(encoder)) return EncodePlace::cpu;
    return report.isVerified(encoder) ? EncodePlace::gpu : EncodePlace::maybeGpu;
}

bool canEncodeCodec(const GpuCapabilityReport& report, const QString& codec) {
    const QString lower = codec.toLower();
    if (lower == QLatin1String("av1")) return report.av1Enc || report.svtAv1 || hasSoftwareEncoder(report, lower);
    if (isHevcName(lower)) {
        return report.hevcEnc || listsEncoderOfCodec(report, QStringLiteral("hevc"), false) ||
               hasSoftwareEncoder(report, lower);
    }
    if (isH264Name(lower)) {
        return listsEncoderOfCodec(report, QStringLiteral("h264"), false) || hasSoftwareEncoder(report, lower);
    }
    if (lower == QLatin1String("vp9")) return true;
    return listsEncoderOfCodec(report, codec, false) || report.isVerified(QStringLiteral("libx264")) ||
           report.softwareEncoders.contains(QStringLiteral("libx264"));
}

HwCodecSupport hwCodecSupportFor(const GpuCapabilityReport& report, const QString& codec) {
    const QString lower = codec.toLower();
    const bool verified = (lower == QLatin1String("av1") && report.av1Enc) || (isHevcName(lower) && report.hevcEnc) ||
                          (isH264Name(lower) && listsEncoderOfCodec(report, QStringLiteral("h264"), true));
    if (verified) return HwCodecSupport::verifiedHw;
    if (gpuModelCouldEncode(report.gpuName, codec)) return HwCodecSupport::driverUpdateMayEnable;
    if (!isH264Name(lower) && !isHevcName(lower)) return HwCodecSupport::cpuOnly;
    return hasSoftwareEncoder(report, codec) ? HwCodecSupport::cpuOnly : HwCodecSupport::unavailable;
}

bool gpuModelCouldEncode(const std::optional<QString>& gpuName, const QString& codec) {
    if (!gpuName || gpuName->isEmpty()) return false;
    const QString name = gpuName->toLower();
    const QString lower = codec.toLower();
    const bool av1 = lower == QLatin1String("av1");
    const bool hevc = isHevcName(lower);
    const bool h264 = isH264Name(lower);
    if (name.contains(QLatin1String("nvidia")) || name.contains(QLatin1String("geforce")) ||
        matches(name, "\\brtx\\b") || matches(name, "\\bgtx\\b")) {
        const bool av1Family = matches(name, "rtx\\s*[45]0\\d\\d");
        if (av1) return av1Family;
        if (hevc) {
            return av1Family || matches(name, "rtx\\s*[23]0\\d\\d") || matches(name, "gtx\\s*16\\d\\d") ||
                   matches(name, "gtx\\s*10\\d\\d") || matches(name, "\\btitan\\b");
        }
        return h264;
    }
    if (name.contains(QLatin1String("intel")) || name.contains(QLatin1String("arc")) ||
        name.contains(QLatin1String("iris")) || name.contains(QLatin1String("uhd"))) {
        if (av1) return name.contains(QLatin1String("arc")) || name.contains(QLatin1String("core ultra"));
        return hevc || h264;
    }
    if (name.contains(QLatin1String("amd")) || name.contains(QLatin1String("radeon")) || matches(name, "\\brx\\b")) {
        if (av1) return matches(name, "rx\\s*7\\d{3}") || matches(name, "rx\\s*9\\d{3}");
        return hevc || h264;
    }
    return false;
}

QString hardwareWritableCodec(const QString& codec, const GpuCapabilityReport& report) {
    if (hwCodecSupportFor(report, codec) == HwCodecSupport::verifiedHw) return codec;
    const QString lower = codec.toLower();
    for (const char* other : {"av1", "hevc", "h264"}) {
        const QString candidate = QString::fromLatin1(other);
        if (candidate != lower && hwCodecSupportFor(report, candidate) == HwCodecSupport::verifiedHw) return candidate;
    }
    return codec;
}

QString noEncoderMessage(const std::optional<QString>& codec) {
    const QString label = codecLabel(codec);
    const QString lower = codec.value_or(QString()).toLower();
    if (isH264Name(lower) || isHevcName(lower)) {
        return QStringLiteral("Converting to ") + label +
               QStringLiteral(" needs an NVIDIA, Intel or AMD graphics card that can encode ") + label +
               QLatin1Char('.');
    }
    return QStringLiteral("This computer has no way to encode ") + label + QLatin1Char('.');
}

std::optional<QString> cpuEncodeNote(const std::optional<QString>& codec) {
    const QString lower = codec.value_or(QString()).toLower();
    if (!isH264Name(lower) && !isHevcName(lower)) return std::nullopt;
    return QStringLiteral(
        "On the processor, H.264 and HEVC encode more slowly and compress less well. For the best speed and "
        "compression, use a computer with an NVIDIA, Intel or AMD graphics card.");
}

std::optional<QString> hdrEncoderWarning(const QString& encoder, const TranscodeProfile& profile,
                                         const std::optional<QString>& sourceHdrFormat) {
    if (!toneMapFilter(sourceHdrFormat) || profile.toneMap || isH264Encoder(encoder) || encoderKeepsHdr(encoder)) {
        return std::nullopt;
    }
    return QStringLiteral(
        "Keeping HDR needs a graphics card that can encode HEVC, and VLX has not been able to use one on this "
        "computer. Converted without it, the file is SDR (8-bit, tone-mapped): the HDR is lost.");
}

double estimatedEncoderFps(const QString& encoder, const std::optional<QString>& resolutionLabel) {
    const QString label = resolutionLabel.value_or(QString());
    const bool is4k = resolutionLabel && (label.contains(QLatin1String("4k")) || label.contains(QLatin1String("2160")));
    const bool large = !resolutionLabel || label.contains(QLatin1String("1080")) || is4k;
    struct Speed {
        const char* family;
        const char* variant;  // nullptr: any
        double at4k;
        double otherwise;
    };
    static constexpr std::array<Speed, 15> speeds{{
        {"nvenc", "av1", 60, 150}, {"nvenc", "hevc", 80, 200}, {"nvenc", nullptr, 120, 300},
        {"qsv", "av1", 40, 100},   {"qsv", "hevc", 60, 150},   {"qsv", nullptr, 100, 250},
        {"amf", "av1", 30, 80},    {"amf", "hevc", 50, 120},   {"amf", nullptr, 80, 200},
        {"libsvtav1", nullptr, 5, 20}, {"libaom-av1", nullptr, 1, 4}, {"libx265", nullptr, 3, 15},
        {"libkvazaar", nullptr, 4, 16}, {"libx264", nullptr, 10, 40}, {"libopenh264", nullptr, 8, 35},
    }};
    for (const Speed& speed : speeds) {
        if (!encoder.contains(QLatin1String(speed.family))) continue;
        if (speed.variant && !encoder.contains(QLatin1String(speed.variant))) continue;
        return is4k ? speed.at4k : speed.otherwise;
    }
    if (encoder.contains(QLatin1String("libvpx"))) return is4k ? 3 : 10;
    return large ? 20 : 50;
}

}  // namespace vlx
