#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The FFmpeg filter chain that turns HDR video of the named kind ("hdr10",
// "hdr10plus", "dolbyvision", "hlg", any case) into 8-bit SDR; none for any
// other kind, whose source is then treated as not HDR.
std::optional<QString> toneMapFilter(const std::optional<QString>& hdrKind);

}  // namespace vlx
