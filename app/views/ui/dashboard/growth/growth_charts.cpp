#include "app/views/ui/dashboard/growth/growth_charts.h"

#include "app/views/dashboard/timeline/chart_axis.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>

#include <algorithm>
#include <functional>

namespace vlx {
namespace {

using PointValue = std::function<qint64(const StatsSnapshot&)>;

QLineSeries* pointsOf(const GrowthSeries& series, const PointValue& value) {
    auto* line = new QLineSeries;
    for (std::size_t i = 0; i < series.snapshots.size(); ++i)
        line->append(static_cast<double>(i), static_cast<double>(value(series.snapshots[i])));
    return line;
}

// A line 2 wide over the area below it filled at 10 % of its colour.
void addLine(QChart* chart, const GrowthSeries& series, const QString& name, const QColor& colour,
             const PointValue& value, QAbstractAxis* valueAxis, QAbstractAxis* positionAxis) {
    QColor fill = colour;
    fill.setAlphaF(0.1);
    auto* area = new QAreaSeries(pointsOf(series, value));
    area->setName(name + QStringLiteral(" area"));
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    chart->addSeries(area);
    area->attachAxis(valueAxis);
    area->attachAxis(positionAxis);

    QLineSeries* line = pointsOf(series, value);
    line->setName(name);
    QPen pen(colour);
    pen.setWidthF(2);
    line->setPen(pen);
    line->setPointsVisible(false);
    chart->addSeries(line);
    line->attachAxis(valueAxis);
    line->attachAxis(positionAxis);
}

QCategoryAxis* positionAxis(QChart* chart, const GrowthSeries& series, QWidget* styleSource) {
    std::vector<ChartPositionLabel> labels;
    for (const PositionLabel& label : growthAxisLabels(series.snapshots))
        labels.push_back({label.position, label.text});
    const double last = series.snapshots.empty() ? 0 : static_cast<double>(series.snapshots.size() - 1);
    return dashboardPositionAxis(chart, 0, std::max(last, 1.0), labels, styleSource);
}

}  // namespace

bool GrowthChartInput::operator==(const GrowthChartInput& other) const {
    const auto sameSnapshot = [](const StatsSnapshot& a, const StatsSnapshot& b) {
        return a.date == b.date && a.tvFileCount == b.tvFileCount && a.movieFileCount == b.movieFileCount &&
               a.tvTotalSizeBytes == b.tvTotalSizeBytes && a.movieTotalSizeBytes == b.movieTotalSizeBytes;
    };
    return std::equal(series.snapshots.begin(), series.snapshots.end(), other.series.snapshots.begin(),
                      other.series.snapshots.end(), sameSnapshot) &&
           series.peakCount == other.series.peakCount && series.peakBytes == other.series.peakBytes &&
           colors == other.colors;
}

QChartView* growthFileCountChart(const GrowthSeries& series, const SeriesColors& colors, QWidget* styleSource) {
    QChartView* view = dashboardChartView(180);
    QChart* chart = view->chart();
    const auto peak = static_cast<double>(series.peakCount);
    const double step = countAxisStep(peak);
    QCategoryAxis* values = dashboardValueAxis(
        chart, valueAxisTicks(axisTop(peak, step), step, [](qint64 v) { return QString::number(v); }), 10, styleSource);
    QCategoryAxis* positions = positionAxis(chart, series, styleSource);
    addLine(
        chart, series, QStringLiteral("TV episodes"), colors.tv, [](const StatsSnapshot& s) { return s.tvFileCount; },
        values, positions);
    addLine(
        chart, series, QStringLiteral("Movies"), colors.films, [](const StatsSnapshot& s) { return s.movieFileCount; },
        values, positions);
    return view;
}

QChartView* growthStorageChart(const GrowthSeries& series, const SeriesColors& colors, QWidget* styleSource) {
    QChartView* view = dashboardChartView(180);
    QChart* chart = view->chart();
    const auto peak = static_cast<double>(series.peakBytes);
    const double step = niceAxisStep(peak);
    QCategoryAxis* values =
        dashboardValueAxis(chart, valueAxisTicks(axisTop(peak, step), step, chartBytesText), 9, styleSource);
    QCategoryAxis* positions = positionAxis(chart, series, styleSource);
    addLine(
        chart, series, QStringLiteral("Storage"), colors.storage,
        [](const StatsSnapshot& s) { return s.tvTotalSizeBytes + s.movieTotalSizeBytes; }, values, positions);
    return view;
}

}  // namespace vlx
