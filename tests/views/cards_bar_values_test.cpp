/*
 * Checks the arithmetic and texts behind the category bar charts, without drawing one. barAxisTop
 * settles the height of the axis, barAxisTicks divides it and compactAxisValue writes the numbers.
 * The remaining functions limit, size and label the bars.
 */
#include "app/views/dashboard/cards/category_bar_values.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

namespace vlx {
namespace {

TEST(CategoryBarValues, AxisTopIsGivenOrAFifteenthAboveTheTallestBarAndNeverZero) {
    EXPECT_EQ(barAxisTop(std::nullopt, {0, 0, 0}), 1.0);
    // The top is 15 percent above the tallest bar, rounded up: 100 gives 115, and 3 gives 3.45, so
    // 4.
    EXPECT_EQ(barAxisTop(std::nullopt, {40, 100, 7}), 115.0);
    EXPECT_EQ(barAxisTop(std::nullopt, {3}), 4.0);
    EXPECT_EQ(barAxisTop(0.0, {50}), 1.0);
    EXPECT_EQ(barAxisTop(-3.0, {50}), 1.0);
    // A usable given top is kept even below the tallest bar.
    EXPECT_EQ(barAxisTop(17.0, {50}), 17.0);
    // NaN is skipped, so 10 leads to 11.5 and then 12.
    EXPECT_EQ(barAxisTop(std::nullopt, {std::numeric_limits<double>::quiet_NaN(), 10}), 12.0);
    EXPECT_EQ(barAxisTop(std::numeric_limits<double>::infinity(), {10}), 1.0);
}

TEST(CategoryBarValues, CompactAxisTextsFollowTheMagnitude) {
    struct Case {
        double value;
        const char* text;
    };
    // Below a thousand the fraction is cut, not rounded, so 999.9 never reads as 1000. Billions
    // are the largest unit, hence 3250.0B.
    const Case cases[] = {
        {0, "0"},         {999, "999"},        {999.9, "999"}, {-999.9, "-999"},     {1000, "1.0k"}, {1500, "1.5k"},
        {-1500, "-1.5k"}, {2'500'000, "2.5M"}, {1e9, "1.0B"},  {3.25e12, "3250.0B"}, {12.7, "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(compactAxisValue(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(CategoryBarValues, AxisTicksAreRoundWholeStepsUpToTheTop) {
    // The top itself gets no tick unless a step lands on it.
    EXPECT_EQ(barAxisTicks(115), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(barAxisTicks(1), (std::vector<double>{0, 1}));
    EXPECT_EQ(barAxisTicks(4), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(barAxisTicks(1100), (std::vector<double>{0, 500, 1000}));
}

TEST(CategoryBarValues, LabelsTooltipsAndNotes) {
    EXPECT_EQ(cutCategoryLabel(QStringLiteral("abcdefghijklmn")), QStringLiteral("abcdefghijklmn"));
    // Up to 14 characters stay whole; a longer label keeps 12 plus the ellipsis.
    EXPECT_EQ(cutCategoryLabel(QStringLiteral("abcdefghijklmno")), QStringLiteral("abcdefghijkl…"));
    EXPECT_EQ(barTooltipText(QStringLiteral("1080p"), 2.5), QStringLiteral("1080p\n2.50"));
    EXPECT_EQ(barTooltipText(QStringLiteral("1080p"), 3.0), QStringLiteral("1080p\n3"));
    EXPECT_EQ(leftOutBarsNote(6), QStringLiteral("+ 6 more"));
    EXPECT_EQ(leftOutBarsNote(0), QString());
    EXPECT_EQ(shownBarCount(30, 24), 24);
    // A limit of zero means no bars, not unlimited ones.
    EXPECT_EQ(shownBarCount(5, 0), 0);
    EXPECT_EQ(shownBarCount(5, 12), 5);
    EXPECT_EQ(barWidthFor(8), 16);
    EXPECT_EQ(barWidthFor(9), 10);
}

TEST(CategoryBarValues, RepeatedAxisTextsAreMadeDistinctButReadTheSame) {
    const QStringList texts =
        distinctAxisTexts({QStringLiteral("3/1"), QStringLiteral("3/1"), QStringLiteral("4/1"), QStringLiteral("3/1")});
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), 4);
    // Each text is copied because remove() edits it in place. The left comparison runs first, so
    // the zero-width spaces are already gone when the right one is made.
    for (QString text : texts)
        EXPECT_TRUE(text.remove(QChar(0x200B)) == QLatin1String("3/1") || text == QLatin1String("4/1"));
}

}  // namespace
}  // namespace vlx
