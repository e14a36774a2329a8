#pragma once

#include "app/catalog/scan/media_probe.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

// Bits per pixel per frame: the container's overall bit rate (audio included)
// over width × height × frame rate; none when any of them is missing or not
// positive.
std::optional<double> bitsPerPixel(std::optional<qint64> bitsPerSecond, int width, int height,
                                   std::optional<double> frameRate);

// Whether a video's bits per pixel is sensible for its codec: each codec
// family has a band of good values; codecs without one are `unknown`. A file
// known to be smaller than kSmallestOversizedFile is never larger than needed.
inline constexpr qint64 kSmallestOversizedFile = 50LL * 1024 * 1024;
QualityVerdict qualityVerdictFor(const std::optional<QString>& videoCodec, std::optional<double> bitsPerPixel,
                                 std::optional<qint64> fileSize = std::nullopt);

// The verdict of a stored `quality_verdict` text, as written by
// qualityVerdictName or in older snake-case spellings; `unknown` otherwise.
QualityVerdict storedQualityVerdict(const std::optional<QString>& text);

// The HDR kind a stored `hdr_format` text names, as hdrFormatName writes it or
// in older spellings ("hdr10+", "dolby_vision", "dv"); `none` for anything
// else and for no text.
HdrFormat hdrFormatFromText(const std::optional<QString>& text);

// The same, except that an unrecognised text falls back to `hdr10` when the
// row says it is HDR at all.
HdrFormat storedHdrFormat(const std::optional<QString>& text, bool storedIsHdr);

// The HDR kind of a video stream of ffprobe's JSON.
struct HdrReading {
    HdrFormat format = HdrFormat::none;
    std::optional<int> dolbyVisionProfile;  // only for Dolby Vision, from its configuration record
};

// HLG or HDR10 from the transfer characteristics; Dolby Vision, whatever the
// transfer says, from the codec tag ("dovi", "dvhe", "dvh1", "dvav", "dva1")
// or a Dolby Vision configuration record in the side data (Matroska keeps it
// only there). The profile is the record's, never guessed from the codec
// profile text ("Main 10" is not profile 10).
HdrReading readHdr(const nlohmann::ordered_json& videoStream);

// Orders reports best first, by their quality score (for sorting copies of
// one film or episode).
bool compareByQualityScore(const MediaQualityReport& a, const MediaQualityReport& b);

}  // namespace vlx
