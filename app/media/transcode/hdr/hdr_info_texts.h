#pragma once

#include "app/media/transcode/hdr/hdr_simulation_service.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// The badge colour of an HDR kind as written in the analysis ("#RRGGBB"):
// violet Dolby Vision, amber HDR10, red HDR10+, green HLG; none for any other
// kind (the theme's muted text colour). Whole words, any case.
std::optional<QString> hdrBadgeColour(const std::optional<QString>& hdrFormat);

// A colour tag as ffprobe prints it, in words: "PQ (HDR10)" for smpte2084;
// an unknown tag in upper case.
QString colourSpaceLabel(const QString& value);

// The analysis dialog's fact lines (label, value), each only when its value
// is known: Dolby Vision profile, primaries, transfer, light levels.
std::vector<std::pair<QString, QString>> hdrAnalysisFacts(const HdrAnalysis& analysis);

// The paragraph under the explanation: nothing to do for HLG, otherwise what
// tone mapping is for and the two ways to get it.
QString hdrAnalysisAdvice(const HdrAnalysis& analysis);

// Whether the preview and the SDR copy are offered (not for SDR or HLG).
bool offersSdrActions(const HdrAnalysis& analysis);

// The "SDR preview ready" dialog's first paragraph.
QString sdrPreviewReadyText(int lengthSeconds);

}  // namespace vlx
