/*
 * Turns a bucketed timeline into a stacked bar chart of file counts or of bytes. A bucket's index
 * serves as its horizontal position, which ties together the bars, the labels below them and the
 * lookup on hover. The comparison of inputs defined here is what lets `KeptChart` show a finished
 * chart again instead of calling the builder.
 */
#include "app/views/ui/dashboard/timeline/timeline_charts.h"

#include "app/views/dashboard/timeline/chart_axis.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QPointer>
#include <QStackedBarSeries>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace vlx {
namespace {

// Appends a value for every bucket, zeros included, so that index i means the same bucket in both
// sets.
QBarSet* barSet(const QString& name, const QColor& colour, const std::vector<TimelineBucket>& buckets,
                qint64 (*valueOf)(const TimelineBucket&)) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour);
    for (const TimelineBucket& bucket : buckets) set->append(static_cast<double>(valueOf(bucket)));
    return set;
}

QString totalText(const TimelineBucket& bucket, TimelineMeasure measure) {
    if (measure == TimelineMeasure::Files) return QStringLiteral("%1 files").arg(bucket.count());
    return chartBytesText(bucket.bytes());
}

}  // namespace

// A field that comes to affect the drawing must be compared here too, or a kept chart would go on
// showing its old value.
bool TimelineChartInput::operator==(const TimelineChartInput& other) const {
    return timeline.buckets == other.timeline.buckets && timeline.peakCount == other.timeline.peakCount &&
           timeline.peakBytes == other.timeline.peakBytes && measure == other.measure && content == other.content &&
           colors == other.colors;
}

QChartView* timelineBarChart(const ContentTimeline& timeline, TimelineMeasure measure, TimelineContentFilter content,
                             const SeriesColors& colors, QWidget* styleSource) {
    const bool files = measure == TimelineMeasure::Files;
    QChartView* view = dashboardChartView(files ? 200 : 180);
    QChart* chart = view->chart();
    const std::vector<TimelineBucket>& buckets = timeline.buckets;

    auto* series = new QStackedBarSeries;
    // Sets stack in the order they are appended, so TV has to be added before films to lie at the
    // bottom.
    if (content != TimelineContentFilter::Movies) {
        series->append(files ? barSet(QStringLiteral("TV episodes"), colors.tv, buckets,
                                      [](const TimelineBucket& b) { return b.tvCount; })
                             : barSet(QStringLiteral("TV storage"), colors.tv, buckets,
                                      [](const TimelineBucket& b) { return b.tvBytes; }));
    }
    if (content != TimelineContentFilter::Tv) {
        series->append(files ? barSet(QStringLiteral("Movies"), colors.films, buckets,
                                      [](const TimelineBucket& b) { return b.filmCount; })
                             : barSet(QStringLiteral("Movie storage"), colors.films, buckets,
                                      [](const TimelineBucket& b) { return b.filmBytes; }));
    }
    // Must come before the `attachAxis` calls, because Qt attaches an axis only to a series that
    // already belongs to the chart.
    chart->addSeries(series);

    const double peak = static_cast<double>(files ? timeline.peakCount : timeline.peakBytes);
    const double step = files ? countAxisStep(peak) : niceAxisStep(peak);
    const std::function<QString(qint64)> format =
        files ? std::function<QString(qint64)>([](qint64 value) { return QString::number(value); }) : chartBytesText;
    series->attachAxis(dashboardValueAxis(chart, valueAxisTicks(axisTop(peak, step), step, format), 9, styleSource));

    std::vector<ChartPositionLabel> labels;
    const int count = static_cast<int>(buckets.size());
    for (int index : timelineLabelledBuckets(count))
        labels.push_back({static_cast<double>(index), buckets[static_cast<std::size_t>(index)].label});
    // Bars are centred on whole numbers, so half a unit is added at each end: 12 buckets give a
    // range from -0.5 to 11.5, one unit per bucket.
    series->attachAxis(dashboardPositionAxis(chart, -0.5, count - 0.5, labels, styleSource));

    // Qt sizes bars as a share of a bucket's width; keep them at a fixed pixel width.
    const int barPixels = timelineBarWidth(count);
    // Runs again whenever the plot is resized. With 20-pixel bars, 12 buckets and a plot 600 wide,
    // a bucket has 50 pixels and the share is 20 * 12 / 600 = 0.4. At a width of 200 the result of
    // 1.2 is cut to 1, so bars touch but do not overlap.
    QObject::connect(chart, &QChart::plotAreaChanged, series, [series, barPixels, count](const QRectF& plot) {
        if (plot.width() <= 0 || count <= 0) return;
        series->setBarWidth(std::clamp(barPixels * count / plot.width(), 0.01, 1.0));
    });

    for (QBarSet* set : series->barSets()) {
        // The buckets are captured by copy, since the handler goes on running after the caller's
        // `timeline` is gone.
        QObject::connect(set, &QBarSet::hovered, view, [buckets, measure](bool shown, int index) {
            // Qt also sends this signal when the pointer leaves a bar, with `shown` false, and the
            // tooltip is then removed.
            if (!shown || index < 0 || index >= static_cast<int>(buckets.size())) {
                QToolTip::hideText();
                return;
            }
            const TimelineBucket& bucket = buckets[static_cast<std::size_t>(index)];
            QToolTip::showText(QCursor::pos(), bucket.label + QLatin1Char('\n') + totalText(bucket, measure));
        });
    }
    return view;
}

}  // namespace vlx
