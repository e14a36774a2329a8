#pragma once

#include "app/browse/compare/compare_analysis.h"

#include <QString>

#include <vector>

namespace vlx {

// One row of the Video, Audio or Pixel tab: both sides' texts as shown, and
// whether they match (the tick).
struct CompareDetailRow {
    QString label;
    QString textA;
    QString textB;
    bool matches = false;
};

// Codec, size, frame rate, bit rates, pixel format, colour, profile and the
// container's facts. Two unknown values ("—") do not match.
std::vector<CompareDetailRow> videoDetailRows(const CompareAnalysis& analysis);
// Codec, sample rate, channels and bit rate; two unknown values match.
std::vector<CompareDetailRow> audioDetailRows(const CompareAnalysis& analysis);
// Resolution, average colour and per-channel range of the frames; two
// unknown values match.
std::vector<CompareDetailRow> pixelDetailRows(const CompareAnalysis& analysis);

}  // namespace vlx
