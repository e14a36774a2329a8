/*
 * Checks the scale arithmetic with plain numbers, then a section heading inside a shown window.
 * The heading's expected sizes are computed from the scale read off the label itself, so they
 * follow whatever size the window really got.
 */
#include "app/ui_kit/processing_section_heading.h"

#include "app/ui_kit/responsive_scale.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(BlendedScale, WeighsWidthSevenTenthsAndHeightThreeTenthsWithinTheClampedWindow) {
    struct Case {
        QSizeF window;
        double factor;
        double blended;
    };
    // The last row, worked through: 1000 / 1280 is 0.78125 and 600 / 720 is about 0.8333, so the
    // blend is 0.546875 + 0.25 = 0.796875, and the factor 2 makes it 1.59375. The factor is
    // applied after the window is capped, which is why 1.25 passes through whole.
    const Case cases[] = {
        {{1280, 720}, 1.0, 1.0},
        {{640, 400}, 1.0, 0.7 * 0.625 + 0.3 * (500.0 / 720.0)},  // counts as 800 x 500
        {{2560, 1440}, 1.0, 1.0},                                 // never above the design size
        {{1280, 720}, 1.25, 1.25},
        {{1000, 600}, 2.0, 2.0 * (0.7 * 1000.0 / 1280.0 + 0.3 * 600.0 / 720.0)},
    };
    for (const Case& c : cases) {
        const ResponsiveScale scale{c.window, c.factor};
        EXPECT_NEAR(scale.blendedScale(), c.blended, 1e-9) << c.window.width() << "x" << c.window.height();
    }
    // A literal result beside the formula: 0.4375 + 0.2083 is about 0.6458, which lies within the
    // tolerance.
    EXPECT_NEAR(ResponsiveScale({QSizeF(640, 400), 1.0}).blendedScale(), 0.646, 0.001);
}

TEST(ProcessingSectionHeading, ReadsInCapitalsSmallSemiBoldAndSpaced) {
    QWidget window;
    window.resize(1280, 720);
    installUiScope(&window, nullptr, nullptr);
    auto* column = new QVBoxLayout(&window);
    QLabel* recent = processingSectionHeading(QStringLiteral("Recent"));
    QLabel* slow = processingSectionHeading(QStringLiteral("Why it may be slow"));
    column->addWidget(recent);
    column->addWidget(slow);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));

    EXPECT_EQ(recent->text(), QStringLiteral("RECENT"));
    EXPECT_EQ(slow->text(), QStringLiteral("WHY IT MAY BE SLOW"));
    const double blend = responsiveScaleOf(recent).scaleByBlend(10);
    EXPECT_EQ(recent->font().pixelSize(), qRound(blend));
    EXPECT_EQ(recent->font().weight(), QFont::Weight(600));
    // 0.6 is 38.4 sixty-fourths. Stored as 38 it reads back as 0.59375, which is still within one
    // step.
    EXPECT_NEAR(recent->font().letterSpacing(), 0.6, 1.0 / 64);  // Qt keeps it in 1/64 units
    EXPECT_EQ(recent->font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(recent->contentsMargins().top(), qRound(responsiveScaleOf(recent).scaledSpacing(8)));
    EXPECT_EQ(recent->contentsMargins().bottom(), qRound(responsiveScaleOf(recent).scaledSpacing(4)));
}

}  // namespace
}  // namespace vlx
