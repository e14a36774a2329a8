// The selection bar above multi-select lists, shown offscreen: what it shows
// for no, some and all items selected, and what its clicks report.
#include "app/catalog/ui/selection_bar.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// The callbacks in the config write to the counters and the list below, so a test can read what a
// click reported and also that nothing was reported.
class SelectionBarTest : public ScreenPiecesTest {
protected:
    // `allSelected` has three states: false for none, no value for some, true for all. It is
    // passed apart from `count`, so a test can also combine values that do not match, such as
    // false with 3.
    SelectionBarConfig config(std::optional<bool> allSelected, int count) {
        SelectionBarConfig c;
        c.allSelected = allSelected;
        c.selectedCount = count;
        c.selectAllTooltip = QStringLiteral("Select every movie the filters show (Ctrl+A)");
        c.onSelectAll = [this] { ++selectAllClicks; };
        c.onClear = [this] { ++clearClicks; };
        // The first action is disabled and the second enabled. Both would record a name when
        // triggered, so a click that wrongly gets through to the disabled one shows up in
        // `triggered`.
        c.actions = {
            {QStringLiteral("Send to Switching Yard"),
             QStringLiteral("Not part of this build yet"),
             false,
             true,
             {},
             QStringLiteral("send"),
             [this] { triggered << u"send"_s; }},
            {QStringLiteral("Add to playlist"),
             QStringLiteral("Add selected movies to a playlist"),
             true,
             false,
             {},
             QStringLiteral("add"),
             [this] { triggered << u"add"_s; }},
        };
        return c;
    }

    int selectAllClicks = 0;
    int clearClicks = 0;
    // Names of the triggered actions in the order they ran.
    QStringList triggered;
};

TEST_F(SelectionBarTest, CheckBoxShowsTheScreensStateAndTheRestAppearsOnlyWithASelection) {
    struct Case {
        std::optional<bool> allSelected;
        int count;
        Qt::CheckState state;
        bool showsSelection;
    };
    const Case cases[] = {
        {false, 0, Qt::Unchecked, false},
        {std::nullopt, 1, Qt::PartiallyChecked, true},
        {true, 10, Qt::Checked, true},
    };
    // Created without a parent; show() puts it into the window's layout, which makes the window
    // its owner. The same bar goes through all the cases, so they test updates by setConfig() and
    // not just construction.
    auto* bar = new SelectionBar(config(false, 0));
    show(bar);
    for (const Case& c : cases) {
        bar->setConfig(config(c.allSelected, c.count));
        EXPECT_EQ(bar->selectAllBox()->checkState(), c.state) << c.count;
        EXPECT_EQ(bar->countLabel()->isVisible(), c.showsSelection) << c.count;
        EXPECT_EQ(bar->clearButton()->isVisible(), c.showsSelection) << c.count;
        // Without a selection the list of action buttons has to be empty; buttons that are merely
        // hidden would fail here.
        EXPECT_EQ(bar->actionButtons().isEmpty(), !c.showsSelection) << c.count;
    }
    // Goes back from the last case, 10 selected with a checked box, to 1 selected, so the label
    // text must come from the new config.
    bar->setConfig(config(std::nullopt, 1));
    EXPECT_EQ(bar->countLabel()->text(), u"1 selected"_s);
    EXPECT_EQ(bar->selectAllBox()->text(), u"Select all"_s);
    EXPECT_EQ(bar->selectAllBox()->toolTip(), u"Select every movie the filters show (Ctrl+A)"_s);
}

TEST_F(SelectionBarTest, AClickOnTheBoxIsReportedAndLeavesTheBoxAsTheScreenSaid) {
    auto* bar = new SelectionBar(config(std::nullopt, 1));
    show(bar);
    // A check box normally changes its own state when clicked. Here the state belongs to the
    // screen: the click is counted once, and the box stays partially checked because no new config
    // has been set.
    QTest::mouseClick(bar->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(selectAllClicks, 1);
    EXPECT_EQ(bar->selectAllBox()->checkState(), Qt::PartiallyChecked);
}

TEST_F(SelectionBarTest, ActionsFollowTheirOrderTooltipsAndStatesAndClearReports) {
    auto* bar = new SelectionBar(config(std::nullopt, 2));
    show(bar);
    const QList<QAbstractButton*> buttons = bar->actionButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), u"Send to Switching Yard"_s);
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_EQ(buttons[0]->toolTip(), u"Not part of this build yet"_s);
    EXPECT_EQ(buttons[1]->text(), u"Add to playlist"_s);
    EXPECT_EQ(buttons[1]->toolTip(), u"Add selected movies to a playlist"_s);
    // The click on the disabled button must have no effect, so of the two clicks just "add" is
    // recorded.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(triggered, QStringList{u"add"_s});
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    EXPECT_EQ(clearClicks, 1);
}

TEST_F(SelectionBarTest, ADisabledBoxStillShowsASelectionMadeElsewhere) {
    // Three items are selected although `allSelected` is false. The count, not the box, decides
    // whether the label, the clear button and the actions appear, and disabling the box does not
    // take them away.
    SelectionBarConfig c = config(false, 3);
    c.selectAllEnabled = false;
    auto* bar = new SelectionBar(c);
    show(bar);
    EXPECT_FALSE(bar->selectAllBox()->isEnabled());
    QTest::mouseClick(bar->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(selectAllClicks, 0);
    EXPECT_EQ(bar->countLabel()->text(), u"3 selected"_s);
    EXPECT_TRUE(bar->clearButton()->isVisible());
    EXPECT_EQ(bar->actionButtons().size(), 2);
}

TEST_F(SelectionBarTest, ANarrowBarWrapsItsControlsOntoFurtherLines) {
    auto* bar = new SelectionBar(config(std::nullopt, 2));
    show(bar);
    // Compares vertical centres, since controls of different heights on one line need not share a
    // top edge.
    const auto middle = [](const QWidget* widget) { return widget->geometry().center().y(); };
    // Waits until the layout has placed the button away from the left edge; before that its
    // position says nothing about lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->clearButton()->x() > 0; }, 5000));
    EXPECT_EQ(middle(bar->clearButton()), middle(bar->selectAllBox()));
    // At the fixture's width of 900 both controls share a line. At 160 the clear button has to
    // move to a lower one, which happens once the resize has reached the bar's layout, hence the
    // wait.
    window->resize(160, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return middle(bar->clearButton()) > middle(bar->selectAllBox()); }, 5000));
    // Wrapping must also keep the button within the bar, not just move it down.
    EXPECT_GE(bar->clearButton()->x(), 0);
    EXPECT_LE(bar->clearButton()->geometry().right(), bar->width());
}

}  // namespace
}  // namespace vlx::test
