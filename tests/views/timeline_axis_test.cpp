/*
 * Checks how a chart's value axis is derived from its peak: first a round step, then a top that is
 * a multiple of it, then the labelled ticks from zero to that top. Count axes use a variant whose
 * step does not fall below one.
 */
#include "app/views/dashboard/timeline/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vlx {
namespace {

TEST(TimelineAxis, StepAndTopFollowThePeak) {
    struct Case {
        double peak;
        double step;
        double top;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The top lies above the peak even when the peak is itself a multiple of the step: 10 with
    // step 2 gives 12, not 10. Zero and negative peaks fall back to step 1 and top 1.
    for (const Case& c : {Case{10, 2, 12}, Case{37, 10, 40}, Case{120, 20, 140}, Case{1, 0.2, 1.2}, Case{3, 0.5, 3.5},
                          Case{7, 1, 8}, Case{250000, 50000, 300000}, Case{0, 1, 1}, Case{-4, 1, 1}}) {
        SCOPED_TRACE(c.peak);
        const double step = niceAxisStep(c.peak);
        EXPECT_DOUBLE_EQ(step, c.step);
        EXPECT_NEAR(axisTop(c.peak, step), c.top, 1e-9);
    }
    EXPECT_EQ(niceAxisStep(nan), 1);
    EXPECT_EQ(niceAxisStep(inf), 1);
    EXPECT_EQ(niceAxisStep(-inf), 1);
}

TEST(TimelineAxis, CountAxesKeepToWholeSteps) {
    EXPECT_EQ(countAxisStep(1), 1);
    // A peak of 1 would otherwise get step 0.2 and top 1.2; with the whole step the top becomes 2.
    EXPECT_EQ(axisTop(1, countAxisStep(1)), 2);
    EXPECT_EQ(countAxisStep(3), 1);
    EXPECT_EQ(countAxisStep(37), 10);
}

TEST(TimelineAxis, TicksRunFromZeroToTheTopWithUniqueTexts) {
    const auto plain = valueAxisTicks(12, 2, [](qint64 v) { return QString::number(v); });
    // 12 / 2 = 6 intervals, plus the tick at zero.
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_EQ(plain.front().label, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(plain.back().value, 12);
    EXPECT_EQ(plain.back().label, QStringLiteral("12"));

    // A format that rounds neighbouring values to one text still gives
    // distinct labels that read the same.
    const auto coarse = valueAxisTicks(1.2, 0.2, [](qint64 v) { return QString::number(v); });
    ASSERT_EQ(coarse.size(), 7u);
    QStringList seen;
    for (const AxisTick& tick : coarse) {
        EXPECT_FALSE(seen.contains(tick.label));
        seen << tick.label;
    }
    // Tick 4 stands at 0.8 and reads "0" because the value is cut to an integer before formatting.
    // Zero-width spaces keep equal texts distinct, so they are removed before comparing.
    EXPECT_EQ(QString(coarse[4].label).remove(QChar(0x200B)), QStringLiteral("0"));
    EXPECT_EQ(QString(coarse[6].label).remove(QChar(0x200B)), QStringLiteral("1"));
}

}  // namespace
}  // namespace vlx
