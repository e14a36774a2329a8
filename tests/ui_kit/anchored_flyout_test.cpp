// The kit's anchored flyout: where its panel opens, how it closes and where
// the keyboard goes.

#include "app/ui_kit/anchored_flyout.h"
#include "app/ui_kit/painted_panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

constexpr QSize kWindow(600, 400);
constexpr QSize kContent(200, 120);

// A window with the anchor and another button before it in the focus chain,
// which has the keyboard first; the flyout's content holds two fields.
class AnchoredFlyoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(kWindow);
        other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(20, 300, 80, 30);
        anchor = new QPushButton(QStringLiteral("Anchor"), &window);
        anchor->setGeometry(20, 20, 80, 30);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    AnchoredFlyout* open(AnchoredFlyoutOptions options = {}) {
        auto* flyout = new AnchoredFlyout(anchor, options);
        auto* content = new QWidget;
        content->setFixedSize(kContent);
        auto* column = new QVBoxLayout(content);
        first = new QLineEdit(content);
        second = new QLineEdit(content);
        column->addWidget(first);
        column->addStretch(1);
        column->addWidget(second);
        flyout->setContent(content);
        return flyout;
    }

    QWidget window;
    QPushButton* anchor = nullptr;
    QPushButton* other = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

struct PlacementCase {
    const char* name;
    QRect anchor;
    FlyoutEdge edge;
    QPoint panelAt;
};

class AnchoredFlyoutPlacement : public AnchoredFlyoutTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AnchoredFlyoutPlacement, OpensBesideItsAnchorInsideTheWindow) {
    anchor->setGeometry(GetParam().anchor);
    AnchoredFlyout* flyout = open({.edge = GetParam().edge});
    EXPECT_EQ(flyout->geometry(), window.rect());
    EXPECT_EQ(flyout->panel()->geometry(), QRect(GetParam().panelAt, kContent));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnchoredFlyoutPlacement,
    ::testing::Values(
        // Below, 4 apart, its left or right edge on the anchor's.
        PlacementCase{"Below", QRect(20, 20, 80, 30), FlyoutEdge::Left, QPoint(20, 54)},
        PlacementCase{"BelowRightEdges", QRect(300, 20, 80, 30), FlyoutEdge::Right, QPoint(180, 54)},
        // No room below: above, 4 apart.
        PlacementCase{"Above", QRect(20, 340, 80, 30), FlyoutEdge::Left, QPoint(20, 216)},
        // Never past an edge of the window.
        PlacementCase{"PastTheRight", QRect(520, 20, 80, 30), FlyoutEdge::Left, QPoint(400, 54)},
        PlacementCase{"PastTheLeft", QRect(10, 20, 80, 30), FlyoutEdge::Right, QPoint(0, 54)},
        PlacementCase{"RoomNeitherSide", QRect(20, 100, 80, 200), FlyoutEdge::Left, QPoint(20, 280)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnchoredFlyoutTest, FollowsTheWindowsSizeAndAnAnchorNotLaidOutYet) {
    AnchoredFlyout* flyout = open();
    anchor->move(300, 200);
    window.resize(700, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyout->geometry() == QRect(0, 0, 700, 500); }, 2000));
    EXPECT_EQ(flyout->panel()->pos(), QPoint(300, 234));

    // A hidden anchor stands where it was last seen, or where it was said to be.
    anchor->hide();
    window.resize(650, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyout->width() == 650; }, 2000));
    EXPECT_EQ(flyout->panel()->pos(), QPoint(300, 234));
    flyout->dismiss();
    AnchoredFlyout* rebuilt = open({.anchorAt = QRect(100, 60, 40, 20)});
    EXPECT_EQ(rebuilt->panel()->pos(), QPoint(100, 84));
}

// Escape and a press outside hand the keyboard back to the anchor; the
// screen's own dismiss says nothing, and leaves the keyboard where it is
// unless it was in the flyout, where nothing would hold it once hidden.
TEST_F(AnchoredFlyoutTest, ClosingByTheUserGivesTheKeyboardBackToTheAnchor) {
    enum class Way { Escape, PressOutside, DismissFromAField, DismissFromElsewhere };
    for (const Way way : {Way::Escape, Way::PressOutside, Way::DismissFromAField, Way::DismissFromElsewhere}) {
        SCOPED_TRACE(int(way));
        other->setFocus();
        QPointer<AnchoredFlyout> flyout = open();
        QSignalSpy closed(flyout.data(), &AnchoredFlyout::closed);
        EXPECT_TRUE(flyout->hasFocus());
        QTest::mouseClick(flyout, Qt::LeftButton, {}, flyout->panel()->geometry().center());
        ASSERT_TRUE(flyout->isVisible()) << "a press inside the panel closed it";
        const bool dismissed = way == Way::DismissFromAField || way == Way::DismissFromElsewhere;
        (way == Way::DismissFromElsewhere ? static_cast<QWidget*>(other) : first)->setFocus();
        switch (way) {
            case Way::Escape:
                QTest::keyClick(first, Qt::Key_Escape);
                break;
            case Way::PressOutside:
                QTest::mouseClick(flyout, Qt::LeftButton, {}, QPoint(590, 390));
                break;
            case Way::DismissFromAField:
            case Way::DismissFromElsewhere:
                flyout->dismiss();
                break;
        }
        EXPECT_FALSE(flyout->isVisible());
        EXPECT_EQ(closed.count(), dismissed ? 0 : 1);
        EXPECT_EQ(anchor->hasFocus(), way != Way::DismissFromElsewhere);
        EXPECT_EQ(other->hasFocus(), way == Way::DismissFromElsewhere);
        ASSERT_TRUE(QTest::qWaitFor([&] { return flyout.isNull(); }, 2000));
    }
}

// The content built again while one of its fields has the keyboard: the
// flyout keeps it, so Escape still closes it and Tab still goes round it.
TEST_F(AnchoredFlyoutTest, NewContentKeepsTheKeyboardInTheFlyout) {
    for (const bool firstField : {false, true}) {
        SCOPED_TRACE(firstField);
        QPointer<AnchoredFlyout> flyout = open({.focusFirstField = firstField});
        QSignalSpy closed(flyout.data(), &AnchoredFlyout::closed);
        second->setFocus();
        auto* rebuilt = new QWidget;
        auto* column = new QVBoxLayout(rebuilt);
        auto* field = new QLineEdit(rebuilt);
        column->addWidget(field);
        flyout->setContent(rebuilt);
        EXPECT_EQ(QApplication::focusWidget(), firstField ? static_cast<QWidget*>(field) : flyout.data());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(anchor->hasFocus());
        ASSERT_TRUE(QTest::qWaitFor([&] { return flyout.isNull(); }, 2000));
    }
}

TEST_F(AnchoredFlyoutTest, TabGoesRoundThePanelsFieldsFromTheFirst) {
    open({.focusFirstField = true});
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Backtab);
    EXPECT_TRUE(second->hasFocus());
}

}  // namespace
}  // namespace vlx
