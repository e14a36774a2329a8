/*
 * Judges a probed video: which HDR kind its stream has, how many bits it spends on a pixel, and
 * whether that suits its codec. bitsPerPixel yields the figure that qualityVerdictFor holds
 * against the codec's band, while the functions for stored text turn database spellings back into
 * the same enums. Nothing here keeps state or reports an error; input that cannot be judged ends
 * in a plain value of the result type.
 */
#include "app/catalog/scan/quality_rules.h"

#include "app/core/contains_any.h"
#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/core/json_text.h"

#include <algorithm>

namespace vlx {
namespace {

struct GoodBand {
    double lowest;
    double highest;
};

// At 1920 × 1080, 25 frames and 5,000,000 bits a second the figure is about 0.096, which lies
// inside the H.264 band but above those of HEVC and AV1.
std::optional<GoodBand> bandOf(const QString& codec) {
    const QString name = codec.toLower();
    if (containsAny(name, {"h264", "avc"})) return GoodBand{0.04, 0.12};
    if (containsAny(name, {"hevc", "h265", "hev1"})) return GoodBand{0.02, 0.08};
    if (containsAny(name, {"av1", "av01"})) return GoodBand{0.015, 0.06};
    return std::nullopt;
}

bool isDolbyVisionTag(const QString& codecTag) {
    return containsAny(codecTag.toLower(), {"dovi", "dvhe", "dvh1", "dvav", "dva1"});
}

// The Dolby Vision configuration record of a stream's side data, if it has one.
const Json* dolbyVisionRecord(const Json& stream) {
    const auto sideData = stream.find("side_data_list");
    if (sideData == stream.end() || !sideData->is_array()) return nullptr;
    // The first matching entry wins. The pointer leads into the caller's JSON, so it holds only
    // while that stream lives unchanged.
    for (const Json& entry : *sideData) {
        if (jsonTextMember(entry, "side_data_type")
                .value_or(QString())
                .contains(QLatin1String("DOVI"), Qt::CaseInsensitive))
            return &entry;
    }
    return nullptr;
}

}  // namespace

HdrReading readHdr(const Json& videoStream) {
    HdrReading reading;
    const QString transfer = jsonTextMember(videoStream, "color_transfer").value_or(QString());
    if (transfer.contains(QLatin1String("arib-std-b67"))) {
        reading.format = HdrFormat::hlg;
    } else if (transfer.contains(QLatin1String("smpte2084"))) {
        reading.format = HdrFormat::hdr10;
    }
    // This test follows the transfer test so that it can override it: smpte2084 with a dvh1 tag
    // ends as dolbyVision. A tag without a record leaves the profile empty.
    const Json* record = dolbyVisionRecord(videoStream);
    if (record || isDolbyVisionTag(jsonTextMember(videoStream, "codec_tag_string").value_or(QString()))) {
        reading.format = HdrFormat::dolbyVision;
        if (record) {
            if (const auto profile = record->find("dv_profile"); profile != record->end())
                reading.dolbyVisionProfile = jsonWholeNumber<int>(*profile, 0);
        }
    }
    return reading;
}

std::optional<double> bitsPerPixel(std::optional<qint64> bitsPerSecond, int width, int height,
                                   std::optional<double> frameRate) {
    if (!bitsPerSecond || *bitsPerSecond <= 0 || width <= 0 || height <= 0 || !frameRate || *frameRate <= 0)
        return std::nullopt;
    // The first cast makes the whole product a double, so large dimensions cannot overflow an int.
    return static_cast<double>(*bitsPerSecond) / (static_cast<double>(width) * height * *frameRate);
}

QualityVerdict qualityVerdictFor(const std::optional<QString>& videoCodec, std::optional<double> bitsPerPixel,
                                 std::optional<qint64> fileSize) {
    if (!videoCodec || !bitsPerPixel) return QualityVerdict::unknown;
    const auto band = bandOf(*videoCodec);
    if (!band) return QualityVerdict::unknown;
    if (*bitsPerPixel < band->lowest) return QualityVerdict::overCompressed;
    // A short clip's rate is mostly its first key frame, its audio and its
    // container, and a small file has nothing worth winning back.
    if (*bitsPerPixel > band->highest) {
        // Size excuses only a rate that is too high. HEVC at 0.096 is good in a file of 40 MiB,
        // but larger than needed at exactly 50 MiB or when the size is not known.
        return fileSize && *fileSize < kSmallestOversizedFile ? QualityVerdict::good : QualityVerdict::largerThanNeeded;
    }
    return QualityVerdict::good;
}

QualityVerdict storedQualityVerdict(const std::optional<QString>& text) {
    const QString name = text.value_or(QString()).toLower();
    if (name == QLatin1String("good")) return QualityVerdict::good;
    if (name == QLatin1String("overcompressed") || name == QLatin1String("over_compressed"))
        return QualityVerdict::overCompressed;
    if (name == QLatin1String("largerthanneeded") || name == QLatin1String("larger_than_needed"))
        return QualityVerdict::largerThanNeeded;
    return QualityVerdict::unknown;
}

HdrFormat hdrFormatFromText(const std::optional<QString>& text) {
    const QString name = text.value_or(QString()).toLower();
    if (name == QLatin1String("hdr10")) return HdrFormat::hdr10;
    if (name == QLatin1String("hdr10plus") || name == QLatin1String("hdr10+")) return HdrFormat::hdr10Plus;
    if (name == QLatin1String("dolbyvision") || name == QLatin1String("dolby_vision") || name == QLatin1String("dv"))
        return HdrFormat::dolbyVision;
    if (name == QLatin1String("hlg")) return HdrFormat::hlg;
    return HdrFormat::none;
}

// A recognised name wins even when the flag is false: "hlg" stays hlg, while an unrecognised name
// gives hdr10 with the flag and none without it.
HdrFormat storedHdrFormat(const std::optional<QString>& text, bool storedIsHdr) {
    const HdrFormat named = hdrFormatFromText(text);
    return named == HdrFormat::none && storedIsHdr ? HdrFormat::hdr10 : named;
}

// The comparison must stay strict, as std::sort requires; reports with equal scores count as
// equivalent.
bool compareByQualityScore(const MediaQualityReport& a, const MediaQualityReport& b) {
    return qualityScore(a) > qualityScore(b);
}

}  // namespace vlx
