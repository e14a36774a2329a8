#pragma once

#include "app/db/tables/subtitle_gen_jobs_chunks.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The recognition confidence of a generated subtitle's segments, against a
// threshold below which a line is worth checking.
inline constexpr double kDefaultConfidenceThreshold = 0.6;

enum class ConfidenceMark { none, ok, flagged };
ConfidenceMark confidenceMark(const std::optional<double>& confidence, double threshold);

struct ConfidenceSplit {
    std::vector<GeneratedSegment> atOrAbove;  // no confidence, or at least the threshold
    std::vector<GeneratedSegment> below;
};
ConfidenceSplit splitByThreshold(const std::vector<GeneratedSegment>& segments, double threshold);
bool hasConfidence(const std::vector<GeneratedSegment>& segments);
// With the filter on and some confidence present, the segments below the
// threshold; otherwise all of them.
std::vector<GeneratedSegment> visibleSegments(const std::vector<GeneratedSegment>& segments, double threshold,
                                              bool lowConfidenceOnly);
// "70%"; "—" without a value.
QString confidencePercentText(const std::optional<double>& value);

}  // namespace vlx
