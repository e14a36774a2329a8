/*
 * Checks the category bar chart by reading back the Qt Charts objects it builds: heights from the
 * bar sets, labels and limits from the two axes, and the note that counts bars left out. The Chart
 * wrapper shows the widget at a fixed size with animation off, and barHeights and axisAt turn the
 * chart's series and axes into plain values. A last test measures a legend entry before and after
 * its window shrinks.
 */
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QStackedBarSeries>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Heights fall towards the end: bars(3) gives 3, 2 and 1, so the first entry is the tallest and
// its height equals the count.
std::vector<BarEntry> bars(int count, double step = 1) {
    std::vector<BarEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({QStringLiteral("label %1").arg(i), (count - i) * step, {}});
    return entries;
}

// Gives null both when no axis lies on that side and when the one there is not a QCategoryAxis.
QCategoryAxis* axisAt(QChart* chart, Qt::Alignment side) {
    for (QAbstractAxis* axis : chart->axes()) {
        if (axis->alignment() == side) return qobject_cast<QCategoryAxis*>(axis);
    }
    return nullptr;
}

// The bar heights by position: each position holds its value in one set.
std::vector<double> barHeights(QChart* chart) {
    std::vector<double> heights;
    for (QAbstractSeries* series : chart->series()) {
        const auto* bars = qobject_cast<QStackedBarSeries*>(series);
        if (bars == nullptr) continue;
        for (QBarSet* set : bars->barSets()) {
            // Growing the list fills new positions with 0, and the maximum keeps a shorter set
            // from cutting it. Adding up the sets then yields each position's one value.
            heights.resize(std::max<std::size_t>(heights.size(), set->count()));
            for (int i = 0; i < set->count(); ++i) heights[i] += set->at(i);
        }
    }
    return heights;
}

struct Chart {
    explicit Chart(CategoryBarChartData data) : widget(std::move(data)) {
        widget.setAnimated(false);
        widget.resize(600, 300);
        widget.show();
    }
    CategoryBarChart widget;
};

// Two ways to have nothing to draw: no entries at all, and five entries with a limit of 0. The
// second leaves out all five and still shows no "more" note.
TEST(CategoryBarChart, ShowsOnlyTheEmptyTextWithoutBarsToDraw) {
    for (const CategoryBarChartData& data :
         {CategoryBarChartData{{}, 12, {}, {}}, CategoryBarChartData{bars(5), 0, {}, QStringLiteral("Files")}}) {
        Chart chart(data);
        EXPECT_TRUE(chart.widget.showsEmptyState());
        EXPECT_TRUE(chart.widget.chart()->series().isEmpty());
        EXPECT_EQ(chart.widget.leftOutNote(), QString());
    }
    Chart drawn({bars(1), 12, {}, {}});
    EXPECT_FALSE(drawn.widget.showsEmptyState());
}

TEST(CategoryBarChart, DrawsUpToTheBarLimitAndCountsTheRest) {
    Chart limited({bars(30), 24, {}, {}});
    EXPECT_EQ(barHeights(limited.widget.chart()).size(), 24u);
    EXPECT_EQ(barHeights(limited.widget.chart()).front(), 30.0);
    EXPECT_EQ(limited.widget.leftOutNote(), QStringLiteral("+ 6 more"));

    // The limit is inclusive: 24 bars of 24 leave no note, the 25th is the first to be counted.
    Chart exact({bars(24), 24, {}, {}});
    EXPECT_EQ(barHeights(exact.widget.chart()).size(), 24u);
    EXPECT_EQ(exact.widget.leftOutNote(), QString());
    Chart oneOver({bars(25), 24, {}, {}});
    EXPECT_EQ(oneOver.widget.leftOutNote(), QStringLiteral("+ 1 more"));
}

TEST(CategoryBarChart, CategoryLabelsAreCutSlantedAndDistinct) {
    std::vector<BarEntry> entries = {{QStringLiteral("exactly14chars"), 3, {}},
                                     {QStringLiteral("fifteen chars!!"), 2, {}},
                                     {QStringLiteral("3/1"), 1, {}},
                                     {QStringLiteral("3/1"), 1, {}}};
    Chart chart({entries, 12, {}, {}});
    QCategoryAxis* axis = axisAt(chart.widget.chart(), Qt::AlignBottom);
    ASSERT_NE(axis, nullptr);
    const QStringList labels = axis->categoriesLabels();
    ASSERT_EQ(labels.size(), 4);
    EXPECT_EQ(labels[0], QStringLiteral("exactly14chars"));
    // A label of 14 characters stays whole; this one has 15 and becomes its first 12 and an
    // ellipsis.
    EXPECT_EQ(labels[1], QStringLiteral("fifteen char…"));
    // QCategoryAxis needs unique labels, so the second "3/1" carries zero-width spaces: it differs
    // as a string but looks the same on screen.
    EXPECT_NE(labels[2], labels[3]);
    EXPECT_EQ(QString(labels[3]).remove(QChar(0x200B)), QStringLiteral("3/1"));
    // Positions count from 0, so the third label ends at 2, right at its bar.
    EXPECT_EQ(axis->endValue(labels[2]), 2.0);
    EXPECT_EQ(axis->labelsAngle(), -45);
    EXPECT_FALSE(axis->isGridLineVisible());
}

TEST(CategoryBarChart, ValueAxisRunsToTheTopWithCompactLabelsAndADashedGrid) {
    Chart chart({{{QStringLiteral("a"), 1500, {}}, {QStringLiteral("b"), 20, {}}}, 12, {}, {}});
    QCategoryAxis* axis = axisAt(chart.widget.chart(), Qt::AlignLeft);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->min(), 0.0);
    // The top leaves 15 % above the tallest bar: 1500 * 1.15 = 1725. The labels stop at the last
    // step of 500 below it.
    EXPECT_EQ(axis->max(), 1725.0);
    EXPECT_EQ(axis->categoriesLabels(), (QStringList{QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("1.0k"),
                                                     QStringLiteral("1.5k")}));
    EXPECT_EQ(axis->gridLinePen().dashPattern(), (QList<qreal>{4, 3}));
    EXPECT_DOUBLE_EQ(axis->gridLinePen().widthF(), 0.6);

    // A top of 0 would leave the axis without a span, so it becomes 1. That holds for bars that
    // are all 0 and for a given top of 0, which wins over the bar's height of 10.
    Chart zeros({{{QStringLiteral("a"), 0, {}}}, 12, {}, {}});
    EXPECT_EQ(axisAt(zeros.widget.chart(), Qt::AlignLeft)->max(), 1.0);
    Chart given({{{QStringLiteral("a"), 10, {}}}, 12, 0.0, {}});
    EXPECT_EQ(axisAt(given.widget.chart(), Qt::AlignLeft)->max(), 1.0);
}

TEST(CategoryBarChart, NewDataReplacesTheBarsInTheSameChart) {
    const QColor red(200, 0, 0);
    Chart chart({bars(3), 12, {}, {}});
    QChart* before = chart.widget.chart();
    chart.widget.setData({{{QStringLiteral("x"), 5, red}, {QStringLiteral("y"), 7, {}}}, 12, {}, {}});
    EXPECT_EQ(chart.widget.chart(), before);
    EXPECT_EQ(barHeights(before), (std::vector<double>{5, 7}));
    const auto* series = qobject_cast<QStackedBarSeries*>(before->series().front());
    ASSERT_NE(series, nullptr);
    // The order of the sets is left open, so the red one is looked up by colour. It must hold 5 at
    // its own position and 0 at the other bar's, or red would show there too.
    bool redBarFound = false;
    for (QBarSet* set : series->barSets()) {
        if (set->color() == red) redBarFound = set->at(0) == 5 && set->at(1) == 0;
    }
    EXPECT_TRUE(redBarFound);
}

}  // namespace
// A legend key: a dot 10 across, 4 from its label, both scaled with the window.
TEST(ChartLegend, ItsDotAndGapFollowTheWindowsScale) {
    QWidget window;
    window.resize(1280, 720);
    auto* column = new QVBoxLayout(&window);
    QWidget* entry = legendEntry(QColor(40, 120, 200), QStringLiteral("TV episodes"));
    column->addWidget(entry);
    window.show();
    auto* dot = entry->findChild<ColourDot*>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->size(), QSize(10, 10));
    EXPECT_EQ(entry->layout()->spacing(), 4);

    // A smaller window shrinks both with the text.
    window.resize(800, 500);
    const ResponsiveScale small = responsiveScaleOf(entry);
    const int side = px(small.scaleByBlend(10));
    // Without a real shrink the wait below would pass on the old size of 10 and prove nothing.
    ASSERT_LT(side, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dot->size() == QSize(side, side); }, 2000)) << dot->width();
    EXPECT_EQ(entry->layout()->spacing(), px(small.scaledSpacing(4)));
}

}  // namespace vlx
