#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Transcode planning groups files by resolution tier: one of "2160p",
// "1440p", "1080p", "720p" or "sd".

// Reads a size ("1920x1080", "3840 × 2160") or a height label ("720p",
// "576i") from anywhere in the text and takes the tier of its height. Text
// with no height is "2160p" when it speaks of 4K or UHD, else "1080p".
QString resolutionTierOf(const std::optional<QString>& resolution);

// Compares the whole label only: "4K"/"2160p", "1440p", "1080p" and "720p"
// name their tier; any other text, sizes included, is "sd".
QString normalizeResolutionLabel(const QString& label);

// Whether a file in codec `source` is already in the family of the encoder
// `target` (H.264, HEVC or AV1), or both name the same codec. The encoder is
// recognised by the names encoders carry ("hevc"/"h265", "h264"/"avc",
// "av1"), so the test is not symmetric.
bool sameCodecFamily(const QString& source, const QString& target);

}  // namespace vlx
