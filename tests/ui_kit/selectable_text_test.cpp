/*
 * Checks text selection across labels, copying it from anywhere in a window, and the scroll pane
 * and inset helpers. A SelectableTextArea makes the labels inside it selectable, and the area with
 * the latest selection becomes the owner in the process-wide SelectionRegistry, which copy keys
 * and menus read. RowSelectionScope and clickable widgets keep their labels out, while
 * SelectionOverlayHost extends selection to dialogs opened on its window. The selection tests need
 * an active window and share the clipboard and the registry, so the fixture clears the clipboard
 * and starts with fresh areas.
 */
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/view_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using vlx::SelectableTextArea;
using vlx::SelectionRegistry;

// Selects the first word of a label with a double click, as a user would.
void selectFirstWord(QLabel* label) {
    // The point lies three pixels inside the text's left edge, so it hits the first word whatever
    // the font. Events are processed afterwards so that the selection has reached the registry
    // when the caller checks it.
    const QPoint inWord(label->contentsRect().left() + 3, label->contentsRect().center().y());
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, inWord);
    QCoreApplication::processEvents();
}

class SelectableTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 400);
        auto* row = new QHBoxLayout(&window);
        first = new QLabel(QStringLiteral("alpha beta gamma"));
        second = new QLabel(QStringLiteral("delta epsilon"));
        button = new QPushButton(QStringLiteral("Go"));
        auto* left = new QWidget;
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->addWidget(first);
        leftLayout->addWidget(button);
        field = new QLineEdit(QStringLiteral("field text"));
        leftLayout->addWidget(field);
        // The first area wraps a label, a button and a text field, the second just a label. This
        // lets tests hold the focus in one area and the selection in the other.
        areaOne = new SelectableTextArea(left);
        areaTwo = new SelectableTextArea(second);
        row->addWidget(areaOne);
        row->addWidget(areaTwo);
        window.show();
        window.activateWindow();
        // Focus and key handling depend on an active window. A failed ASSERT in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
        // The clipboard outlives a single test, so text left by an earlier one could satisfy a
        // check here.
        QApplication::clipboard()->clear();
    }
    QWidget window;
    QLabel* first = nullptr;
    QLabel* second = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    SelectableTextArea* areaOne = nullptr;
    SelectableTextArea* areaTwo = nullptr;
};

TEST_F(SelectableTextTest, LabelsBecomeSelectableAndTheLastSelectionOwns) {
    EXPECT_TRUE(first->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The registry is shared by the whole process, so this also needs areas of earlier tests to
    // have given up ownership when they were destroyed.
    EXPECT_EQ(SelectionRegistry::instance().owner(), nullptr);
    selectFirstWord(second);
    EXPECT_EQ(second->selectedText(), QStringLiteral("delta"));
    EXPECT_EQ(SelectionRegistry::instance().owner(), areaTwo);
    // An empty selection reported by another area leaves the owner alone.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(SelectionRegistry::instance().owner(), areaTwo);
    // Disposing the owner empties the slot.
    delete areaTwo;
    areaTwo = nullptr;
    EXPECT_EQ(SelectionRegistry::instance().owner(), nullptr);
    // Without an owner there is nothing to copy, which the call reports by returning false.
    EXPECT_FALSE(SelectionRegistry::instance().copySelection());
}

TEST_F(SelectableTextTest, CopyTakesTheOwnersSelectionWhereverTheFocusIs) {
    selectFirstWord(second);
    button->setFocus();
    // The button sits in the first area while the second owns the selection, so the copy has to go
    // through the registry and not through the focused area.
    QTest::keyClick(button, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("delta"));
    // A focused text field copies from itself.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    // The label still has "delta" selected at this point; the focused field takes precedence over
    // the registry's owner.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("field text"));
}

TEST_F(SelectableTextTest, CopyWorksWithTheFocusInsideAnAreaWithinAnother) {
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* innerText = new QLabel(QStringLiteral("zeta eta"));
    auto* innerButton = new QPushButton(QStringLiteral("Open"));
    innerLayout->addWidget(innerText);
    innerLayout->addWidget(innerButton);
    // This puts one area inside another, so the key press on the inner button happens within both.
    // The text copied must be that of the inner area.
    areaOne->layout()->addWidget(new SelectableTextArea(inner));
    inner->show();
    QCoreApplication::processEvents();
    selectFirstWord(innerText);
    innerButton->setFocus();
    QTest::keyClick(innerButton, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("zeta"));
}

// The label is selectable and has the focus, yet Ctrl+A must leave it without a selection.
TEST_F(SelectableTextTest, SelectAllOutsideFieldsSelectsNothing) {
    first->setFocus();
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(first->hasSelectedText());
}

TEST_F(SelectableTextTest, CopyMenuHasOneEntryAndClosesWhenADialogOpens) {
    QContextMenuEvent noSelection(QContextMenuEvent::Mouse, QPoint(2, 2), first->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(first, &noSelection);
    // Without a selection the event opens no menu at all, rather than a menu with a disabled
    // entry.
    EXPECT_EQ(SelectionRegistry::instance().openMenu(), nullptr);

    selectFirstWord(first);
    QContextMenuEvent onSelection(QContextMenuEvent::Mouse, QPoint(2, 2), first->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(first, &onSelection);
    // A QPointer, because the menu may be deleted when it closes; the pointer then turns null
    // instead of dangling, and the wait below accepts either a deleted or a hidden menu.
    QPointer<QMenu> menu = SelectionRegistry::instance().openMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Copy"));
    EXPECT_EQ(menu->actions().first()->shortcut().toString(), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(menu->pos(), first->mapToGlobal(QPoint(2, 2)) + QPoint(8, 8));
    menu->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));

    // Copying has left the selection in place, so the same event opens a menu again.
    QApplication::sendEvent(first, &onSelection);
    menu = SelectionRegistry::instance().openMenu();
    ASSERT_TRUE(menu);
    vlx::SelectionOverlayHost host(new QWidget);  // watches dialogs opening
    QDialog dialog(&window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu || !menu->isVisible(); }, 2000));
    // Opening the dialog closes the menu but does not clear the selection.
    EXPECT_EQ(first->selectedText(), QStringLiteral("alpha"));
}

TEST_F(SelectableTextTest, RowMenusStartWithCopySelectedTextOnlyWithASelection) {
    QMenu rowMenu;
    rowMenu.addAction(QStringLiteral("Rename"));
    // With nothing selected the call returns false and leaves the menu as it was, without a stray
    // separator.
    EXPECT_FALSE(vlx::addCopySelectionMenuItems(&rowMenu));
    EXPECT_EQ(rowMenu.actions().size(), 1);

    selectFirstWord(second);
    QMenu withSelection;
    withSelection.addAction(QStringLiteral("Rename"));
    EXPECT_TRUE(vlx::addCopySelectionMenuItems(&withSelection));
    // The copy entry and a separator are put in front of the existing entry, although "Rename" was
    // added first: 2 + 1 = 3.
    ASSERT_EQ(withSelection.actions().size(), 3);
    EXPECT_EQ(withSelection.actions().at(0)->text(), QStringLiteral("Copy selected text"));
    EXPECT_TRUE(withSelection.actions().at(1)->isSeparator());
    withSelection.actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("delta"));
}

TEST_F(SelectableTextTest, NonSelectableRowsStayOut) {
    auto* rowLabel = new QLabel(QStringLiteral("row text"));
    // The scope stands inside a selectable area and overrides it for the labels it wraps.
    // Switching it on later takes effect on the existing label at once.
    auto* scope = new vlx::RowSelectionScope(false, rowLabel);
    areaOne->layout()->addWidget(scope);
    rowLabel->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rowLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
    scope->setSelectable(true);
    EXPECT_TRUE(rowLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// A row that counts the clicks that reach it.
class ClickCountingRow : public QWidget {
public:
    int clicks = 0;

protected:
    // A mouse event reaches the row only when the child under the pointer does not accept it. A
    // selectable label would keep the click for itself and leave the count at zero.
    void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
};

TEST_F(SelectableTextTest, ClicksOnTheTextOfClickableRowsReachTheRow) {
    struct Case {
        const char* name;
        // Builds the content of the row around the text and returns the widget to insert. The row
        // is complete before it joins the area, as the area has to judge the label by the widgets
        // around it.
        std::function<QWidget*(ClickCountingRow* row, QLabel* text)> wrap;
    };
    const std::vector<Case> cases{
        {"a row that is not selectable",
         [](ClickCountingRow* row, QLabel* text) {
             (new QVBoxLayout(row))->addWidget(new vlx::RowSelectionScope(false, text));
             return row;
         }},
        {"a card with the pointing hand",
         [](ClickCountingRow* row, QLabel* text) {
             row->setCursor(Qt::PointingHandCursor);
             (new QVBoxLayout(row))->addWidget(text);
             return row;
         }},
        {"a button with a label inside",
         [](ClickCountingRow* row, QLabel* text) {
             auto* button = new QPushButton;
             button->setMinimumSize(200, 40);
             (new QVBoxLayout(button))->addWidget(text);
             // The button accepts the click itself, so the row's own handler does not see it.
             // Counting through the signal keeps the expected number at one for this case as well.
             QObject::connect(button, &QPushButton::clicked, row, [row] { ++row->clicks; });
             (new QVBoxLayout(row))->addWidget(button);
             return row;
         }},
    };
    for (const Case& c : cases) {
        auto* row = new ClickCountingRow;
        auto* text = new QLabel(QStringLiteral("row text"));
        areaOne->layout()->addWidget(c.wrap(row, text));
        row->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(text->textInteractionFlags() & Qt::TextSelectableByMouse) << c.name;
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
        EXPECT_EQ(row->clicks, 1) << c.name;
        // Removes the row from the area's layout, so the next case starts without it.
        delete row;
    }
}

TEST_F(SelectableTextTest, TheRootHostTakesTheTextOfDialogsOnItsWindow) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* screenText = new QLabel(QStringLiteral("screen text"));
    auto* host = new vlx::SelectionOverlayHost(screenText);
    layout->addWidget(host);
    main.show();
    // Declared after its parent so that it is destroyed first; otherwise the parent would try to
    // delete an object on the stack.
    QDialog dialog(&main);
    auto* dialogText = new QLabel(QStringLiteral("dialog text"), &dialog);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screenText->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(dialogText->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(host->area()->adopts(dialogText));
    // Ctrl+C in the dialog copies what is selected there.
    auto* dialogButton = new QPushButton(QStringLiteral("Close"), &dialog);
    // Moved down so that it does not cover the label at the top left corner, which is
    // double-clicked below. A child added to a visible dialog also has to be shown explicitly.
    dialogButton->move(0, 40);
    dialogButton->show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
    selectFirstWord(dialogText);
    dialogButton->setFocus();
    QTest::keyClick(dialogButton, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("dialog"));
    // A window of its own, not opened on the host's window, stays as it is.
    QDialog loose;
    auto* looseText = new QLabel(QStringLiteral("loose text"), &loose);
    loose.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(looseText->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(ScrollPane, CanScrollOnlyWhenContentIsTaller) {
    auto* content = new QWidget;
    content->setMinimumHeight(100);
    vlx::ScrollPane pane(content);
    pane.resize(200, 300);
    QSignalSpy changed(&pane, &vlx::ScrollPane::canScrollChanged);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane.canScroll());
    // One pixel more than the viewport is the smallest height that needs scrolling. The signal
    // must come once for this change, not once for each layout pass.
    content->setMinimumHeight(pane.viewport()->height() + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.canScroll(); }, 2000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(pane.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Paints one flat colour, as the root paints the page background.
class PaintedBackdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF00FF)); }
};

TEST(ScrollPane, ThePageBehindShowsThroughThePaneAndItsContent) {
    PaintedBackdrop backdrop;
    auto* row = new QHBoxLayout(&backdrop);
    // One pane receives its content through the constructor and the other through setWidget
    // afterwards, since both ways have to leave pane and content transparent.
    row->addWidget(new vlx::ScrollPane(new QWidget));
    auto* later = new vlx::ScrollPane;
    later->setWidget(new QWidget);
    row->addWidget(later);
    backdrop.resize(400, 200);
    backdrop.show();
    QCoreApplication::processEvents();
    const QImage shown = backdrop.grab().toImage();
    // The window is 400 wide and split between the two panes, so x = 100 falls in the first and x
    // = 300 in the second.
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(0xFF00FF));
    EXPECT_EQ(shown.pixelColor(300, 100), QColor(0xFF00FF));
}

TEST(ViewHelpers, ScaledInsets) {
    const vlx::ResponsiveScale scale{QSizeF(800, 720), 1.0};
    // The width scale is 800 / 1280 = 0.625, so 16 becomes 10, and the vertical inset is zero when
    // it is not given. Results are rounded to whole pixels: 12 gives 7.5 and becomes 8.
    EXPECT_EQ(vlx::scaledInsets(scale, 16), QMargins(10, 0, 10, 0));
    EXPECT_EQ(vlx::scaledInsets(scale, 24, 12), QMargins(15, 8, 15, 8));
}

}  // namespace
