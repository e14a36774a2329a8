/*
 * Computes the geometry of the speech and cue strip: axis length, grid, spans in pixels, and the
 * band under a tap. timelineLength supplies the seconds that a TimelineAxis maps to pixels, and
 * the span functions and the tap lookup go through that axis in opposite directions.
 */
#include "app/subtitles/sync/align/speech_cue_timeline_rules.h"

#include <algorithm>
#include <cmath>

namespace vlx {

using namespace Qt::StringLiterals;

// On a strip narrower than 58 px the max holds the upper bound at kLeft, so every point lands on x
// = 50 and std::clamp keeps valid bounds.
double TimelineAxis::clampToPlot(double x) const { return std::clamp(x, kLeft, std::max(kLeft, width - kRightMargin)); }

double timelineLength(double durationSeconds, const std::vector<double>& speechOnsets,
                      const std::vector<double>& cueStarts) {
    if (durationSeconds > 0) return durationSeconds;
    // Relies on ascending onsets; cue starts may be in any order, hence the full search below.
    const double lastOnset = speechOnsets.empty() ? 0.0 : speechOnsets.back();
    const double lastCue = cueStarts.empty() ? 0.0 : *std::max_element(cueStarts.begin(), cueStarts.end());
    // Leaves room after the last mark: an onset at 100 and a cue at 120 give 132 s.
    const double latest = std::max(lastOnset, lastCue) * 1.1;
    return latest > 0 ? latest : 60.0;
}

double timelineGridStep(double length) {
    if (length <= 60) return 10;
    if (length <= 300) return 30;
    if (length <= 900) return 60;
    if (length <= 1800) return 120;
    if (length <= 3600) return 300;
    return 600;
}

// Rounds before choosing the form, so 59.6 reads "1:00". Hours stay in minutes: 3600 reads
// "60:00".
QString timelineGridLabel(double seconds) {
    const qint64 whole = std::llround(seconds);
    if (whole < 60) return u"%1s"_s.arg(whole);
    return u"%1:%2"_s.arg(whole / 60).arg(static_cast<int>(whole % 60), 2, 10, QChar(u'0'));
}

std::optional<PlotSpan> cueSpanOnPlot(const TimelineAxis& axis, double start, double end) {
    const double right = axis.xOf(end);
    const double left = axis.xOf(start);
    // Tested before clamping, which would pull an outside cue onto the edge and make it look
    // visible.
    if (right < TimelineAxis::kLeft - 1 || left > axis.width - TimelineAxis::kRightMargin + 1) return std::nullopt;
    PlotSpan span{axis.clampToPlot(left), axis.clampToPlot(right)};
    // Widens to the right: at 4 px per second a cue from 10 to 10.1 s covers 90 to 90.4 and is
    // drawn to 91. At the right edge this may pass the plot by 1 px.
    span.right = std::max(span.right, span.left + 1);
    return span;
}

std::optional<PlotSpan> driftBandOnPlot(const TimelineAxis& axis, const DriftSegment& segment) {
    const PlotSpan span{axis.clampToPlot(axis.xOf(segment.startSec)), axis.clampToPlot(axis.xOf(segment.endSec))};
    // A band wholly outside has both ends clamped to the same edge, so it drops out here.
    if (span.right <= span.left) return std::nullopt;
    return span;
}

bool cueStartMeetsSpeech(const std::vector<double>& speechOnsets, double shiftedStart) {
    constexpr double kMatchReach = 0.25;
    std::optional<double> nearest;
    for (const double onset : speechOnsets) {
        if (!nearest || std::abs(onset - shiftedStart) < std::abs(*nearest - shiftedStart)) nearest = onset;
    }
    // Without onsets there is no nearest one and the answer is false.
    return nearest && std::abs(*nearest - shiftedStart) <= kMatchReach;
}

std::optional<DriftSegment> tappedDriftSegment(const TimelineAxis& axis, const std::vector<DriftSegment>& segments,
                                               double x) {
    // Guards the division by the plot width in timeAt.
    if (axis.plotWidth() <= 0 || axis.length <= 0) return std::nullopt;
    const double t = axis.timeAt(x);
    for (const DriftSegment& segment : segments) {
        // The end is exclusive, so a tap on a shared boundary belongs to the band that starts
        // there.
        if (segment.needsCorrection() && segment.startSec <= t && t < segment.endSec) return segment;
    }
    return std::nullopt;
}

}  // namespace vlx
