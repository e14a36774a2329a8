#pragma once

#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The time axis of the speech and cue strip: the plot runs from x = 50 to
// x = width − 8 of a strip `width` pixels wide, over `length` seconds.
struct TimelineAxis {
    double width = 0;
    double length = 0;

    static constexpr double kLeft = 50;
    static constexpr double kRightMargin = 8;

    double plotWidth() const { return width - kLeft - kRightMargin; }
    double xOf(double seconds) const { return kLeft + seconds / length * plotWidth(); }
    double timeAt(double x) const { return (x - kLeft) / plotWidth() * length; }
    // A point with 1 px of slack at both ends of the plot.
    bool inView(double x) const { return x >= kLeft - 1 && x <= width - kRightMargin + 1; }
    double clampToPlot(double x) const;
};

// The axis length: the video's duration when known (above 0), else 1.1 ×
// the later of the last onset and the last cue start when that is above 0,
// else 60 s.
double timelineLength(double durationSeconds, const std::vector<double>& speechOnsets,
                      const std::vector<double>& cueStarts);
// The grid step for an axis of `length` seconds: 10, 30, 60, 120, 300 or 600.
double timelineGridStep(double length);
// "30s" under a minute, else "2:30".
QString timelineGridLabel(double seconds);

// A cue span (already shifted) on the plot: both ends clamped to it, at
// least 1 px wide; none when it lies wholly outside.
struct PlotSpan {
    double left = 0;
    double right = 0;
};
std::optional<PlotSpan> cueSpanOnPlot(const TimelineAxis& axis, double start, double end);
// A drift band on the plot, ends clamped; none when nothing of it is left.
std::optional<PlotSpan> driftBandOnPlot(const TimelineAxis& axis, const DriftSegment& segment);

// Whether a shifted cue start meets speech: the nearest onset (the first
// of a tie) lies within 0.25 s.
bool cueStartMeetsSpeech(const std::vector<double>& speechOnsets, double shiftedStart);

// The band a tap at `x` falls in: the first segment that needs correction
// holding the tapped time; none for a tap anywhere else.
std::optional<DriftSegment> tappedDriftSegment(const TimelineAxis& axis, const std::vector<DriftSegment>& segments,
                                               double x);

}  // namespace vlx
