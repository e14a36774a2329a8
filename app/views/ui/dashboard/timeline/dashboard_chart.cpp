/*
 * Supplies the common parts of the dashboard's charts: a bare view, its axes, legend entries and
 * themed tiles. A caller makes the view first and passes its chart to the axis functions, which
 * add the axis to the chart and return it for the caller's series to attach to. Axis colours are
 * read once, when the axis is made, whereas legend entries and tiles use a `RestyleHook` to set
 * their scaled sizes or colours.
 */
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_format.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QPen>

#include <algorithm>

namespace vlx {
namespace {

void styleAxis(QCategoryAxis* axis, double labelSize, const QWidget* styleSource) {
    const AppPalette palette = paletteOf(styleSource);
    QFont font = axis->labelsFont();
    font.setPointSizeF(labelSize);
    axis->setLabelsFont(font);
    axis->setLabelsColor(palette.textMutedColor());
    // By default Qt centres a label within its category. Here a category's end value is the tick
    // or position itself, so the label has to stand there.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLineVisible(false);
    axis->setMinorGridLineVisible(false);
    QPen grid(palette.borderColor());
    grid.setWidthF(0.5);
    axis->setGridLinePen(grid);
}

}  // namespace

QChartView* dashboardChartView(int height, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(0, 4, 0, 0));
    // The view takes ownership of the chart, so deleting the view frees both.
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFixedHeight(height);
    return view;
}

QCategoryAxis* dashboardValueAxis(QChart* chart, const std::vector<AxisTick>& ticks, double labelSize,
                                  const QWidget* styleSource) {
    auto* axis = new QCategoryAxis;
    styleAxis(axis, labelSize, styleSource);
    axis->setGridLineVisible(true);
    axis->setStartValue(0);
    // Qt skips a category whose label is already present or whose end is not above the previous
    // one, so ticks must ascend and have distinct texts.
    for (const AxisTick& tick : ticks) axis->append(tick.label, tick.value);
    // Without ticks the axis runs from 0 to 1, which avoids both reading the last element of an
    // empty vector and a range of no width. Ticks at 0, 5 and 10 give 0 to 10.
    axis->setRange(0, ticks.empty() ? 1 : ticks.back().value);
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

QCategoryAxis* dashboardPositionAxis(QChart* chart, double min, double max,
                                     const std::vector<ChartPositionLabel>& labels, const QWidget* styleSource) {
    auto* axis = new QCategoryAxis;
    styleAxis(axis, 10, styleSource);
    axis->setGridLineVisible(false);
    axis->setStartValue(min);
    // Labels must come in ascending order of position, as Qt leaves out one that does not lie
    // beyond the last.
    for (const ChartPositionLabel& label : labels) axis->append(label.text, label.position);
    axis->setRange(min, max);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

}  // namespace vlx

namespace vlx {

QString chartBytesText(qint64 bytes) {
    return formatDashboardBytes(bytes);
}

QWidget* legendEntry(const QColor& colour, const QString& label) {
    auto* entry = new QWidget;
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    auto* dot = new ColourDot(colour, 10);
    row->addWidget(dot);
    row->addWidget(toneLabel(label, 11, TextTone::Secondary, 400, nullptr, false));
    new RestyleHook(entry, [entry, row, dot] {
        const ResponsiveScale scale = responsiveScaleOf(entry);
        // Keeps the dot at least one pixel wide when a small scale would round it to nothing.
        const int side = std::max(1, px(scale.scaleByBlend(10)));
        dot->setFixedSize(side, side);
        row->setSpacing(px(scale.scaledSpacing(4)));
    });
    return entry;
}

}  // namespace vlx

namespace vlx {

PaintedPanel* surfaceTile(qreal radius) {
    auto* panel = new PaintedPanel;
    panel->setRadius(radius);
    new RestyleHook(panel, [panel] {
        const AppPalette palette = paletteOf(panel);
        panel->setFill(palette.surfaceColor());
        panel->setBorder(palette.borderColor(), 1);
    });
    return panel;
}

}  // namespace vlx
