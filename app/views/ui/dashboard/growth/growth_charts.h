#pragma once

#include "app/views/dashboard/growth/growth_series.h"
#include "app/views/ui/dashboard/timeline/series_colors.h"

class QChartView;
class QWidget;

namespace vlx {

// The line chart of the snapshots' file counts: a TV line and a film line,
// each over a 10 % fill, the value axis up to the axis top of the largest
// sum of both.
QChartView* growthFileCountChart(const GrowthSeries& series, const SeriesColors& colors, QWidget* styleSource);
// The line chart of the snapshots' total storage, in the storage colour.
QChartView* growthStorageChart(const GrowthSeries& series, const SeriesColors& colors, QWidget* styleSource);

// Everything the growth line charts are drawn from: the snapshots' dates,
// counts and sizes and the colours. Equal inputs draw the same charts.
struct GrowthChartInput {
    GrowthSeries series;
    SeriesColors colors;

    bool operator==(const GrowthChartInput& other) const;
};

}  // namespace vlx
