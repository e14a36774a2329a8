#include "app/views/ui/dashboard/growth/library_growth_section.h"

#include "app/core/clock.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/growth/growth_data_sets.h"
#include "app/views/dashboard/growth/growth_series.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/growth/growth_charts.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"
#include "app/views/ui/dashboard/timeline/kept_chart.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Both bar charts show at most this many bars: the newest months of the file
// dates (all the data set keeps) and the earliest release years.
constexpr int kGrowthBarLimit = 24;

QWidget* column(QWidget* parent = nullptr) {
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return block;
}

CategoryBarChart* barChart(const std::vector<CountPoint>& points, bool runningTotals, const QString& axisTitle) {
    CategoryBarChartData data;
    for (const CountPoint& point : points)
        data.entries.push_back(
            {point.label, static_cast<double>(runningTotals ? point.runningTotal : point.count), {}});
    data.barLimit = kGrowthBarLimit;
    data.axisTitle = axisTitle;
    auto* chart = new CategoryBarChart(std::move(data));
    chart->setFixedHeight(static_cast<int>(responsiveScaleOf(chart).scaleByBlend(180)));
    return chart;
}

// The bar chart of a data set under `key`, made again only when its points changed.
CategoryBarChart* keptBarChart(DashboardSectionContext& context, const QString& key,
                               const std::vector<CountPoint>& points, bool runningTotals, const QString& axisTitle) {
    auto& kept = context.states.get<KeptChart<std::vector<CountPoint>>>(key, context.view);
    return kept.chart<CategoryBarChart>(points, [&] { return barChart(points, runningTotals, axisTitle); });
}

// A line chart of the snapshots under `key`, made again only when the snapshots or colours changed.
QChartView* keptLineChart(DashboardSectionContext& context, const QString& key, const GrowthChartInput& input,
                          QChartView* (*make)(const GrowthSeries&, const SeriesColors&, QWidget*)) {
    auto& kept = context.states.get<KeptChart<GrowthChartInput>>(key, context.view);
    return kept.chart<QChartView>(input, [&] { return make(input.series, input.colors, context.view); });
}

QWidget* growthHeading(const QString& subtitle) {
    QWidget* block = column();
    block->layout()->addWidget(toneLabel(QStringLiteral("Library growth"), 16, TextTone::Primary, 600));
    QLabel* sub = toneLabel(subtitle, 12, TextTone::Secondary);
    sub->setObjectName(QStringLiteral("growthSubtitle"));
    block->layout()->addWidget(sub);
    return block;
}

QWidget* legendRow(const SeriesColors& colors) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(legendEntry(colors.tv, QStringLiteral("TV episodes")));
    layout->addWidget(legendEntry(colors.films, QStringLiteral("Movies")));
    layout->addStretch();
    return row;
}

}  // namespace

QWidget* fileDateGrowthBlock(DashboardSectionContext& context, const GrowthDataSet& fileMonths) {
    QWidget* block = column();
    block->setObjectName(QStringLiteral("growthFileDates"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    if (!fileMonths.points || fileMonths.points->empty()) {
        layout->addWidget(toneLabel(fileMonths.loading ? QStringLiteral("Reading file dates…")
                                                       : QStringLiteral("No file dates yet \u2014 they are "
                                                                        "filled in as the library is indexed."),
                                    12, TextTone::Secondary));
        return block;
    }
    const std::vector<CountPoint>& points = *fileMonths.points;
    layout->addWidget(toneLabel(QStringLiteral("By file date \u2014 %1 files").arg(points.back().runningTotal), 14,
                                TextTone::Primary, 600));
    layout->addWidget(toneLabel(QStringLiteral("How much of the library existed by each month, "
                                               "from the date each file was created on disk."),
                                11, TextTone::Secondary));
    layout->addSpacing(8);
    CategoryBarChart* chart =
        keptBarChart(context, QStringLiteral("library_growth.file_dates"), points, true, QStringLiteral("Files"));
    chart->setObjectName(QStringLiteral("growthFileDatesChart"));
    layout->addWidget(chart);
    return block;
}

QWidget* releaseYearBlock(DashboardSectionContext& context, const GrowthDataSet& releaseYears) {
    if (!releaseYears.points || releaseYears.points->empty()) return nullptr;
    const std::vector<CountPoint>& points = *releaseYears.points;
    QWidget* block = column();
    block->setObjectName(QStringLiteral("growthReleaseYears"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addWidget(toneLabel(
        QStringLiteral("Movies by release year \u2014 %1\u2013%2").arg(points.front().label, points.back().label), 14,
        TextTone::Primary, 600));
    layout->addWidget(toneLabel(QStringLiteral("Films whose year VLX knows. Years it could not read are left out."), 11,
                                TextTone::Secondary));
    layout->addSpacing(8);
    CategoryBarChart* chart =
        keptBarChart(context, QStringLiteral("library_growth.release_years"), points, false, QStringLiteral("Movies"));
    chart->setObjectName(QStringLiteral("growthReleaseYearsChart"));
    layout->addWidget(chart);
    return block;
}

QWidget* buildLibraryGrowthSection(DashboardSectionContext& context) {
    auto& dataSets = context.states.get<GrowthDataSets>(QStringLiteral("library_growth"), context.view);
    dataSets.setRedraw(context.redraw);
    const QDateTime now = context.services.clock ? context.services.clock->now() : QDateTime::currentDateTime();
    dataSets.start(context.services.database, now.toLocalTime().date().year());

    std::vector<StatsSnapshot> snapshots;
    if (context.services.snapshots && context.services.snapshots->rows())
        snapshots = *context.services.snapshots->rows();
    const GrowthSeries series = growthSeries(std::move(snapshots));
    const bool lines = series.snapshots.size() >= 2;

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("library_growth"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(growthHeading(growthSubtitle(series.snapshots.size())));
    layout->addSpacing(lines ? 16 : 12);
    layout->addWidget(fileDateGrowthBlock(context, dataSets.fileMonths()));
    layout->addSpacing(20);
    if (QWidget* years = releaseYearBlock(context, dataSets.releaseYears())) layout->addWidget(years);
    if (lines) {
        const SeriesColors colors = seriesColors(paletteOf(context.view));
        layout->addSpacing(20);
        layout->addWidget(toneLabel(QStringLiteral("File count"), 14, TextTone::Primary, 600));
        layout->addSpacing(8);
        const GrowthChartInput input{series, colors};
        QChartView* counts =
            keptLineChart(context, QStringLiteral("library_growth.file_counts"), input, &growthFileCountChart);
        counts->setObjectName(QStringLiteral("growthFileCountChart"));
        layout->addWidget(counts);
        layout->addSpacing(6);
        layout->addWidget(legendRow(colors));
        layout->addSpacing(16);
        layout->addWidget(toneLabel(QStringLiteral("Storage"), 14, TextTone::Primary, 600));
        layout->addSpacing(8);
        QChartView* storage =
            keptLineChart(context, QStringLiteral("library_growth.storage"), input, &growthStorageChart);
        storage->setObjectName(QStringLiteral("growthStorageChart"));
        layout->addWidget(storage);
    }
    layout->addSpacing(24);
    return section;
}

}  // namespace vlx
