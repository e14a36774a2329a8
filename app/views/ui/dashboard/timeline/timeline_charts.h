#pragma once

#include "app/views/dashboard/timeline/content_timeline.h"
#include "app/views/ui/dashboard/timeline/series_colors.h"

class QChartView;
class QWidget;

namespace vlx {

// What a timeline chart measures per bucket.
enum class TimelineMeasure { Files, Bytes };

// The stacked bar chart of the timeline: one bar per bucket in bucket order,
// the TV part below the film part (a kind the content filter leaves out has
// no series), the value axis up to the axis top of the peak with a label at
// every step, and the bucket labels every n div 8-th bucket and at the last.
// Hovering a bar shows its bucket and total.
QChartView* timelineBarChart(const ContentTimeline& timeline, TimelineMeasure measure, TimelineContentFilter content,
                             const SeriesColors& colors, QWidget* styleSource);

// Everything a timeline chart is drawn from: equal inputs draw the same chart.
struct TimelineChartInput {
    ContentTimeline timeline;
    TimelineMeasure measure = TimelineMeasure::Files;
    TimelineContentFilter content = TimelineContentFilter::All;
    SeriesColors colors;

    bool operator==(const TimelineChartInput& other) const;
};

}  // namespace vlx
