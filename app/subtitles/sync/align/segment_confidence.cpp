/*
 * Judges recognised segments by their confidence; flagging, splitting and filtering all rest on
 * confidenceMark, so a missing or borderline value is treated alike in each.
 */
#include "app/subtitles/sync/align/segment_confidence.h"

#include <cmath>

namespace vlx {

// A value equal to the threshold is ok: 0.6 against 0.6 is not flagged.
ConfidenceMark confidenceMark(const std::optional<double>& confidence, double threshold) {
    if (!confidence) return ConfidenceMark::none;
    return *confidence >= threshold ? ConfidenceMark::ok : ConfidenceMark::flagged;
}

// Both lists keep the order of the input.
ConfidenceSplit splitByThreshold(const std::vector<GeneratedSegment>& segments, double threshold) {
    ConfidenceSplit split;
    for (const GeneratedSegment& segment : segments) {
        if (confidenceMark(segment.confidence, threshold) == ConfidenceMark::flagged) {
            split.below.push_back(segment);
        } else {
            split.atOrAbove.push_back(segment);
        }
    }
    return split;
}

bool hasConfidence(const std::vector<GeneratedSegment>& segments) {
    return meanSegmentConfidence(segments).has_value();
}

std::vector<GeneratedSegment> visibleSegments(const std::vector<GeneratedSegment>& segments, double threshold,
                                              bool lowConfidenceOnly) {
    // Without any confidence nothing could be flagged and the filter would empty the list, so all
    // segments are kept. When confidences exist but none is low, the result is empty.
    if (lowConfidenceOnly && hasConfidence(segments)) return splitByThreshold(segments, threshold).below;
    return segments;
}

QString confidencePercentText(const std::optional<double>& value) {
    if (!value) return QStringLiteral("—");
    return QStringLiteral("%1%").arg(std::llround(*value * 100));
}

}  // namespace vlx
