// The kit's clickable panel: what opens it, the keyboard and its focus frame.

#include "app/ui_kit/tap_panel.h"
#include "app/ui_kit/ui_scope.h"

#include "tests/ui_kit/colour_printing.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(TapPanel, AClickSpaceReturnOrEnterOpensItAndOtherKeysOrButtonsDoNot) {
    int opened = 0;
    TapPanel panel([&opened] { ++opened; });
    panel.resize(120, 40);
    panel.show();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.rect().center());
    QTest::mouseClick(&panel, Qt::RightButton, {}, panel.rect().center());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A, Qt::Key_Escape})
        QTest::keyClick(&panel, key);
    // The left click, Space, Return and Enter make four; the right button, A and Escape add
    // nothing.
    EXPECT_EQ(opened, 4);
    EXPECT_TRUE(panel.opensSomething());
    EXPECT_EQ(panel.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TapPanel, WithoutAnActionItIsAPlainFramedPanel) {
    // An empty function means there is nothing to open. The panel then takes no focus and no
    // pointing hand, and a click or Space passes without trying to call it.
    TapPanel panel({});
    panel.show();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.rect().center());
    QTest::keyClick(&panel, Qt::Key_Space);
    EXPECT_FALSE(panel.opensSomething());
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    EXPECT_NE(panel.cursor().shape(), Qt::PointingHandCursor);
}

// A panel above a field in a shown window, for moving the keyboard between them.
struct PanelAboveAField {
    // The layout sits on the window, so adding the two widgets makes the window their parent and
    // owner. That is why the fields are plain pointers that nobody deletes here.
    PanelAboveAField() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(panel);
        column->addWidget(other);
    }
    // Widgets get the keyboard focus just in an active window, so the tests assert this before
    // they move it. False means the window did not become active in time.
    bool shown() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    TapPanel* panel = new TapPanel([] {});
    QLineEdit* other = new QLineEdit;
};

TEST(TapPanel, TheKeyboardsPanelIsFramedInTheAccentAndAnAccentFrameOneUnitWider) {
    PanelAboveAField shown;
    TapPanel* panel = shown.panel;
    QLineEdit* other = shown.other;
    const QColor rest(10, 120, 200, 100);
    panel->setFrame(Qt::white, rest, 1.5);
    ASSERT_TRUE(shown.shown());
    // The panel comes first in the window and could hold the focus once shown. Moving it to the
    // field makes sure that the frame read next is the one at rest.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 2000));
    EXPECT_EQ(panel->fill(), QColor(Qt::white));
    EXPECT_EQ(panel->borderColour(), rest);
    EXPECT_EQ(panel->borderWidth(), 1.5);

    panel->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 2000));
    const QColor accent = paletteOf(panel).accentColor();
    // If the two colours were equal, the border check below would pass without any change on
    // focus.
    ASSERT_NE(accent, rest);
    EXPECT_EQ(panel->borderColour(), accent);
    // The change of colour is enough to show the focus here, so the width stays at 1.5.
    EXPECT_EQ(panel->borderWidth(), 1.5);
    // A frame at rest in the accent colour, set while the panel has the
    // keyboard: the focus still shows.
    panel->setFrame(Qt::black, accent, 1);
    EXPECT_EQ(panel->fill(), QColor(Qt::black));
    EXPECT_EQ(panel->borderColour(), accent);
    // The resting frame already has the accent colour, so the width has to tell: 1 + 1 = 2.
    EXPECT_EQ(panel->borderWidth(), 2);

    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->hasFocus(); }, 2000));
    // Back comes the frame set last, even though it was set while the panel had the focus, and
    // without the extra unit.
    EXPECT_EQ(panel->borderColour(), accent);
    EXPECT_EQ(panel->borderWidth(), 1);
}

TEST(TapPanel, APanelWithoutAFrameAtRestIsFramedWhileItHasTheKeyboard) {
    PanelAboveAField shown;
    TapPanel* panel = shown.panel;
    QLineEdit* other = shown.other;
    panel->setFrame(Qt::white, Qt::transparent, 0);
    ASSERT_TRUE(shown.shown());
    panel->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->hasFocus(); }, 2000));
    EXPECT_EQ(panel->borderColour(), paletteOf(panel).accentColor());
    // With a resting width of 0 there is no width to keep, so the panel falls back on its own
    // focus width, and returns to 0 afterwards.
    EXPECT_EQ(panel->borderWidth(), TapPanel::kFocusFrameWidth);

    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->hasFocus(); }, 2000));
    EXPECT_EQ(panel->borderWidth(), 0);
}

}  // namespace
}  // namespace vlx
