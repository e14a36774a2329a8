#pragma once

#include "app/views/dashboard/timeline/chart_axis.h"

#include <QString>

#include <vector>

class QChart;
class QChartView;
class QCategoryAxis;
class QColor;
class QWidget;

namespace vlx {

// A label under the horizontal axis at a position along it.
struct ChartPositionLabel {
    double position = 0;
    QString text;
};

// The look of the dashboard's timeline and growth charts: no legend, no
// animation, no plot border, transparent background, a fixed height.
QChartView* dashboardChartView(int height, QWidget* parent = nullptr);

// A value axis from 0 to the last tick with a label at every tick, and
// horizontal grid lines only, 0.5 wide in the border colour. Attached to the
// left of `chart`; the caller attaches its series.
QCategoryAxis* dashboardValueAxis(QChart* chart, const std::vector<AxisTick>& ticks, double labelSize,
                                  const QWidget* styleSource);

// A horizontal axis from `min` to `max` whose labels sit exactly at their
// positions (texts must be unique), without grid lines. Attached to the bottom.
QCategoryAxis* dashboardPositionAxis(QChart* chart, double min, double max,
                                     const std::vector<ChartPositionLabel>& labels, const QWidget* styleSource);

}  // namespace vlx

namespace vlx {

// The byte text of the dashboard's chart labels and tooltips.
QString chartBytesText(qint64 bytes);

// A filled circle 10 across in `colour`, 4 from a label in the secondary text
// colour at 11, each scaled with the window: one key of a chart's legend.
QWidget* legendEntry(const QColor& colour, const QString& label);

}  // namespace vlx

namespace vlx {

class PaintedPanel;

// A rounded box in the surface colour with a thin border-colour outline,
// following the theme: the tiles and rows of the dashboard's sections.
PaintedPanel* surfaceTile(qreal radius);

}  // namespace vlx
