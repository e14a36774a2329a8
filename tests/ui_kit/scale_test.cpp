/*
 * Checks how lengths follow the window size and the user's zoom factor, and how that factor is
 * loaded, stored and changed by keys and wheel. ResponsiveScale is the pure arithmetic,
 * UiScaleState holds the factor within 0.6 to 2.0, and ZoomShortcuts connects input to that state
 * and the settings store. The last test shows how installUiScope makes theme and scale available
 * to the widgets below a window, and when a change makes them restyle.
 */
#include "app/core/settings_store.h"
#include "app/ui_kit/responsive_scale.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/zoom_shortcuts.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using vlx::ResponsiveScale;

struct ScaleCase {
    const char* name;
    double width, height, factor, length;
    // The expected results of the three scaling methods for the window, factor and length above.
    double spacing, byWidth, byBlend;
};

class ResponsiveScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ResponsiveScaleCases, ScalesAndLimits) {
    const ScaleCase& c = GetParam();
    const ResponsiveScale scale{QSizeF(c.width, c.height), c.factor};
    EXPECT_NEAR(scale.scaledSpacing(c.length), c.spacing, 1e-9);
    EXPECT_NEAR(scale.scaleByWidth(c.length), c.byWidth, 1e-9);
    EXPECT_NEAR(scale.scaleByBlend(c.length), c.byBlend, 1e-9);
}

// The window counts as at least 800x500 and at most 1280x720, and the factor is applied after
// that. So 400x300 scales 20 by 800 / 1280 = 0.625 to 12.5, and 1920x1080 at factor 2 gives
// exactly twice the length. The blend weighs width by 0.7 and height by 0.3. Lower limits show at
// 0.6: 10 would shrink to 3.75, but spacing stops at 4 and the other two at 5.
INSTANTIATE_TEST_SUITE_P(Cases, ResponsiveScaleCases,
                         ::testing::Values(ScaleCase{"reference", 1280, 720, 1.0, 16, 16, 16, 16},
                                           ScaleCase{"larger_window_same", 2560, 1440, 1.0, 16, 16, 16, 16},
                                           ScaleCase{"narrow_800", 800, 720, 1.0, 16, 10, 10, 16 * (0.7 * 0.625 + 0.3)},
                                           ScaleCase{"small_at_0_6", 800, 500, 0.6, 10, 4, 5, 5},
                                           ScaleCase{"large_at_2", 1920, 1080, 2.0, 10, 20, 20, 20},
                                           ScaleCase{"zero_length", 900, 600, 1.3, 0, 0, 0, 0},
                                           ScaleCase{"below_minimum_window", 400, 300, 1.0, 20, 12.5, 12.5,
                                                     20 * (0.7 * 0.625 + 0.3 * 500.0 / 720.0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResponsiveScale, FactorsAndFloorSixty) {
    const ResponsiveScale small{QSizeF(800, 500), 0.6};
    EXPECT_NEAR(small.widthScale(), 0.375, 1e-12);
    EXPECT_NEAR(small.heightScale(), 0.6 * 500.0 / 720.0, 1e-12);
    // The blend gives 0.7 * 0.375 + 0.3 * 0.4167 = 0.3875, so 10 would become 3.875; this variant
    // stops at 60 % of the length.
    EXPECT_NEAR(small.scaleByBlendFloor60(10), 6.0, 1e-9);
}

class ScaleStateTest : public ::testing::Test {
protected:
    // The folder must be declared before the store, whose initialiser takes its path from it.
    QTemporaryDir dir;
    vlx::SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
    vlx::UiScaleState scale;
};

TEST_F(ScaleStateTest, LoadsTheStoredFactorWithinLimits) {
    scale.load(store);
    EXPECT_EQ(scale.factor(), 1.0);
    store.setDouble(QStringLiteral("ui_scale_factor"), 3.5);
    scale.load(store);
    EXPECT_EQ(scale.factor(), 2.0);
    store.setDouble(QStringLiteral("ui_scale_factor"), 0.1);
    scale.load(store);
    EXPECT_EQ(scale.factor(), 0.6);
    // NaN fails every comparison and could slip through a plain range check; the factor has to
    // stay at the 0.6 it had.
    scale.setFactor(std::nan(""));
    EXPECT_EQ(scale.factor(), 0.6);
}

class ZoomTest : public ScaleStateTest {
protected:
    void SetUp() override {
        window.resize(1280, 720);
        // The scope is given a scale but no theme. The window is a member of this derived fixture,
        // so it and its widgets are destroyed before the scale and store of the base class.
        vlx::installUiScope(&window, nullptr, &scale);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        zoom = new vlx::ZoomShortcuts(scale, store, field);
        layout->addWidget(zoom);
        window.show();
    }
    // Sends one wheel event straight to the field inside the zoom widget. The angle is vertical,
    // with 120 for one notch; the horizontal part is left at zero.
    void wheel(int angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &event);
    }
    QWidget window;
    QLineEdit* field = nullptr;
    vlx::ZoomShortcuts* zoom = nullptr;
};

TEST_F(ZoomTest, KeysStepClampAndStoreTheFactor) {
    for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    // Each key press adds 0.05, so four presses lead from 1.0 to 1.2. The window has the reference
    // size, which leaves the factor as the only influence on the spacing.
    EXPECT_NEAR(scale.factor(), 1.2, 1e-9);
    EXPECT_NEAR(*store.getDouble(QStringLiteral("ui_scale_factor")), 1.2, 1e-9);
    EXPECT_NEAR(vlx::responsiveScaleOf(field).scaledSpacing(10), 12.0, 1e-9);

    // A full step would give 2.03, so the factor stops at 2.0. The next step down starts from that
    // limit and gives 1.95.
    scale.setFactor(1.98);
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(scale.factor(), 2.0);
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(scale.factor(), 2.0);

    QTest::keyClick(field, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(scale.factor(), 1.95, 1e-9);
    QTest::keyClick(field, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(scale.factor(), 1.0);
    // Resetting writes 1.0 to the store and does not remove the key.
    EXPECT_EQ(store.getDouble(QStringLiteral("ui_scale_factor")), 1.0);
    // The next start reads what was stored.
    vlx::UiScaleState next;
    next.load(store);
    EXPECT_EQ(next.factor(), 1.0);
}

TEST_F(ZoomTest, TakesTheFocusWhenFirstShown) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    EXPECT_TRUE(zoom->hasFocus());
}

TEST_F(ZoomTest, KeypadAndExtraModifiersDoNotZoom) {
    QTest::keyClick(field, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Equal);
    EXPECT_EQ(scale.factor(), 1.0);
    // Ignored keys must not write to the store either, not even the unchanged factor.
    EXPECT_FALSE(store.contains(QStringLiteral("ui_scale_factor")));
    EXPECT_TRUE(field->text().endsWith(u'='));  // plain keys still type
}

TEST_F(ZoomTest, WheelZoomsOnlyWithControl) {
    // One step down would give 0.57 and is held at 0.6; the step up then counts from 0.6, not from
    // 0.57.
    scale.setFactor(0.62);
    wheel(-120, Qt::ControlModifier);  // down
    EXPECT_EQ(scale.factor(), 0.6);
    wheel(120, Qt::ControlModifier);  // up
    EXPECT_NEAR(scale.factor(), 0.65, 1e-9);
    wheel(0, Qt::ControlModifier);  // sideways counts as down
    EXPECT_NEAR(scale.factor(), 0.6, 1e-9);
    wheel(120, Qt::NoModifier);
    EXPECT_NEAR(scale.factor(), 0.6, 1e-9);
}

TEST(UiScope, PaletteAndScaleComeFromTheNearestScopeAndRestyleOnChange) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    vlx::UiScaleState scale;
    QWidget window;
    window.resize(1000, 600);
    auto* child = new QWidget(&window);
    int restyles = 0;
    new vlx::RestyleHook(child, [&] { ++restyles; });
    EXPECT_EQ(vlx::scaleFactorOf(child), 1.0);

    vlx::installUiScope(&window, &theme, &scale);
    window.show();  // showing re-reads the scope
    // The number of restyles caused by installing the scope and showing the window is not fixed
    // here, so later checks count from this point.
    const int afterShow = restyles;
    EXPECT_TRUE(vlx::paletteOf(child).isDark());
    theme.setThemeMode(vlx::ThemeMode::Light);
    EXPECT_FALSE(vlx::paletteOf(child).isDark());
    EXPECT_EQ(restyles, afterShow + 1);
    scale.setFactor(1.5);
    EXPECT_EQ(restyles, afterShow + 2);
    // The width of 1000 is below the reference, so it counts in full: 1000 / 1280 * 1.5 = 1.17.
    EXPECT_NEAR(vlx::responsiveScaleOf(child).widthScale(), 1000.0 / 1280.0 * 1.5, 1e-9);
    window.resize(1200, 700);
    EXPECT_EQ(restyles, afterShow + 3);

    // Nothing the look reads has changed: no restyle, so showing a page again
    // does not lay out its labels again.
    window.hide();
    window.show();
    window.resize(1200, 700);
    auto* other = new QWidget(&window);
    child->setParent(other);
    child->show();
    EXPECT_EQ(restyles, afterShow + 3);

    // Moved under a window without the scope: its look changes.
    QWidget bare;
    bare.resize(1200, 700);
    // The new window has the same size, so the restyle can only come from losing the theme and the
    // factor of 1.5.
    child->setParent(&bare);
    EXPECT_EQ(restyles, afterShow + 4);
}

}  // namespace
