#pragma once

#include "app/library/scan/media_probe.h"

#include <QString>

#include <optional>

namespace vlx {

// Bits per pixel per frame: the container's overall bit rate (audio included)
// over width × height × frame rate; none when any of them is missing or not
// positive.
std::optional<double> bitsPerPixel(std::optional<qint64> bitsPerSecond, int width, int height,
                                   std::optional<double> frameRate);

// Whether a video's bits per pixel is sensible for its codec: each codec
// family has a band of good values; codecs without one are `unknown`.
QualityVerdict qualityVerdictFor(const std::optional<QString>& videoCodec, std::optional<double> bitsPerPixel);

// The verdict of a stored `quality_verdict` text, as written by
// qualityVerdictName or in older snake-case spellings; `unknown` otherwise.
QualityVerdict storedQualityVerdict(const std::optional<QString>& text);

// The HDR kind of a stored `hdr_format` text; an unrecognised text falls back
// to `hdr10` when the row says it is HDR at all, else `none`.
HdrFormat storedHdrFormat(const std::optional<QString>& text, bool storedIsHdr);

// Orders reports best first, by their quality score (for sorting copies of
// one film or episode).
bool compareByQualityScore(const MediaQualityReport& a, const MediaQualityReport& b);

}  // namespace vlx
