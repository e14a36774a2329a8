/*
 * Sends hand-made mouse events to the yard page's list and checks what follows in the selection,
 * the row menu, the labels laid over the current row and the scrolling of a held drag. One fixture
 * stores five items before it shows the page and keeps their ids in row order, so that tests can
 * speak of rows by index. The other stores its own episodes and leaves the page to the test, which
 * has to give it an episode look-up first. Selections are read from the shared state, not from the
 * view. Rows, menus and tabs may arrive through the event loop, hence the waits of up to five
 * seconds.
 */
#include "app/db/queries/switching_yard_queries.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/ui/find_episode_dialog.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/list/yard_row_delegate.h"
#include "tests/support/selected_text_on_screen.h"
#include "tests/yard_ui/yard_page_fixture.h"

#include <QApplication>
#include <QClipboard>

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace vlx::test {
namespace {

// Presses and drags on the rows, as a user's pointer makes them.
class YardListPointer : public YardPageTest {
protected:
    // The items are stored before the page is shown, and a failed wait for the five rows ends the
    // set-up, in which case googletest skips the test body. Without the rows, `onRow` would have
    // nothing to measure.
    void SetUp() override {
        YardPageTest::SetUp();
        // File numbers start at 0 and proposed episode numbers at 1: row 3 is "episode3.mkv" with
        // the proposed name "Show - S01E04.mkv".
        for (int i = 0; i < 5; ++i) {
            ids << addItem(QStringLiteral("episode%1.mkv").arg(i), QStringLiteral("Ready"),
                           QStringLiteral("Show - S01E0%1.mkv").arg(i + 1));
        }
        showPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rows().rowCount() == 5; }, 5000));
    }

    // The point is in viewport coordinates and follows the scroll position, so it must be worked
    // out anew after scrolling. The default x of 200 falls on the texts; an x of 10 falls on the
    // tick box.
    QPoint onRow(int row, int x = 200) const { return {x, rows()->visualRect(rows()->rows().index(row)).center().y()}; }

    // Leaves the button down so that `moveHeld` can go on as a drag; a `release` has to end it.
    void press(const QPoint& at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(rows()->viewport(), button, modifiers, at);
    }

    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(rows()->viewport(), button, {}, at);
    }

    // In a move no button changes state, so the event's own button is NoButton while the held left
    // button stands in the set of pressed ones. `sendEvent` delivers at once, so the selection can
    // be checked on the next line.
    void moveHeld(const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent move(QEvent::MouseMove, at, rows()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(rows()->viewport(), &move);
    }

    // Turns row numbers into item ids. This holds as long as the list shows the items in the order
    // they were added, since a row number is used directly as an index into `ids`.
    QSet<qint64> idsOf(std::initializer_list<int> rowsWanted) const {
        QSet<qint64> wanted;
        for (int row : rowsWanted) wanted.insert(ids[row]);
        return wanted;
    }

    // The id at index i belongs to row i; a test that adds more items has to append their ids too.
    QList<qint64> ids;
};

// The first press is the anchor: from row 1, a move to row 3 gives 1 to 3. In the second half the
// selection made by the Ctrl press is the base, and the dragged range is added to it.
TEST_F(YardListPointer, DraggingOverRowsSelectsThemAndCtrlAddsToThePressSelection) {
    press(onRow(1));
    EXPECT_EQ(state.selectedIds(), idsOf({1}));
    moveHeld(onRow(3));
    EXPECT_EQ(state.selectedIds(), idsOf({1, 2, 3}));
    // The lowest pixel of the viewport lies under the fifth row, and the drag still reaches the
    // last row instead of losing its end.
    moveHeld(QPoint(200, rows()->viewport()->height() - 1));
    EXPECT_EQ(state.selectedIds(), idsOf({1, 2, 3, 4}));
    release(onRow(4));
    ASSERT_TRUE(flushDeferredWork());
    // The picture is for looking at; the result of the save is not checked, so the test does not
    // depend on it.
    page->grab().save(QStringLiteral("/tmp/yard_list_dragged.png"));

    // A plain click replaces the four rows left from the drag, so the Ctrl press starts from row 0
    // alone.
    press(onRow(0));
    release(onRow(0));
    press(onRow(3), Qt::ControlModifier);
    EXPECT_EQ(state.selectedIds(), idsOf({0, 3}));
    moveHeld(onRow(3) + QPoint(0, 5), Qt::ControlModifier);
    EXPECT_EQ(state.selectedIds(), idsOf({0, 3})) << "a move within the row is no drag";
    // The range from the anchor is now 3 to 4. Row 0 lies outside it and stays, because it was in
    // the selection when the button went down.
    moveHeld(onRow(4), Qt::ControlModifier);
    EXPECT_EQ(state.selectedIds(), idsOf({0, 3, 4}));
    release(onRow(4));
}

// Each step starts from the selection the step before left, so the order of the presses matters.
TEST_F(YardListPointer, PressesPickToggleAndExtend) {
    press(onRow(2));
    release(onRow(2));
    EXPECT_EQ(state.selectedIds(), idsOf({2}));
    // Row 2, clicked before, is the anchor, so the range runs from 2 to 4.
    press(onRow(4), Qt::ShiftModifier | Qt::ControlModifier);
    release(onRow(4));
    EXPECT_EQ(state.selectedIds(), idsOf({2, 3, 4})) << "Shift replaces with the range even with Ctrl";
    // At x = 10 a press without modifiers takes row 3 out and leaves 2 and 4; at the default x it
    // would select row 3 alone, as the first press did with row 2.
    press(onRow(3, 10));
    release(onRow(3, 10));
    EXPECT_EQ(state.selectedIds(), idsOf({2, 4})) << "the tick box toggles";
    press(onRow(0), Qt::ControlModifier);
    release(onRow(0));
    EXPECT_EQ(state.selectedIds(), idsOf({0, 2, 4}));
    // This needs a viewport taller than the five rows, so that two pixels above its lower edge
    // there is no row.
    press(QPoint(200, rows()->viewport()->height() - 2), {}, Qt::RightButton);
    EXPECT_TRUE(state.selectedIds().isEmpty()) << "a press under the last row clears, any button";
}

// Row 3 is outside the selected rows 0 and 1, which is why the press replaces them. A right press
// on a row already selected is a case of its own.
TEST_F(YardListPointer, RightClickOnAnUnselectedRowSelectsItAloneAndOpensItsMenu) {
    state.setSelectedIds(idsOf({0, 1}));
    press(onRow(3), {}, Qt::RightButton);
    release(onRow(3), Qt::RightButton);
    EXPECT_EQ(state.selectedIds(), idsOf({3}));
    QMenu* menu = rows()->findChild<QMenu*>(QStringLiteral("yardRowMenu"));
    ASSERT_NE(menu, nullptr);
    // Separators are left out, so the comparison covers the texts and their order but not the
    // grouping. These items are Ready, and "Pick episode…" is not among the entries.
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) entries << action->text();
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Preview"), QStringLiteral("Fix match…"), QStringLiteral("Rename…"),
                                    QStringLiteral("Compare with…"), QStringLiteral("Open containing folder"),
                                    QStringLiteral("Copy"), QStringLiteral("Rescan selected"),
                                    QStringLiteral("Remove selected from list")}));
    // An open popup takes mouse input in Qt, so the menu is closed before the test ends.
    menu->close();
}

TEST_F(YardListPointer, TextSelectedOnTheScreenIsOfferedFirstInTheRowMenu) {
    // The widget with the selected text has to live until the menu entry has been triggered, so it
    // is held here to the end of the test.
    const std::unique_ptr<QWidget> other = selectFirstWordOnScreen(QStringLiteral("Lieutenant Hanna"));
    ASSERT_NE(other, nullptr);
    press(onRow(1), {}, Qt::RightButton);
    release(onRow(1), Qt::RightButton);
    QMenu* menu = rows()->findChild<QMenu*>(QStringLiteral("yardRowMenu"));
    ASSERT_NE(menu, nullptr);
    // Guards the fixed indices below, as `QList::at` must not be given an index past the end.
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Copy selected text"));
    EXPECT_TRUE(menu->actions().at(1)->isSeparator());
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Preview"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Lieutenant"));
    menu->close();
}

TEST_F(YardListPointer, OnlyTheCurrentItemsNamesCanBeSelectedAndCopied) {
    // Gives null both when the row has no widget over it and when that widget has no label of this
    // name, so a null answer alone does not tell the two apart.
    const auto textOn = [&](int row, const char* part) -> QLabel* {
        QWidget* over = rows()->indexWidget(rows()->rows().index(row));
        return over != nullptr ? over->findChild<QLabel*>(QLatin1String(part)) : nullptr;
    };
    EXPECT_EQ(textOn(1, "yardRowOriginalText"), nullptr) << "nothing is current before a press";
    press(onRow(1));
    release(onRow(1));
    // Ctrl keeps row 1 selected while row 3 becomes current: two rows are selected, yet one row
    // carries labels.
    press(onRow(3), Qt::ControlModifier);
    release(onRow(3));
    EXPECT_EQ(state.selectedIds(), idsOf({1, 3}));
    ASSERT_NE(textOn(3, "yardRowOriginalText"), nullptr) << "the item pressed last is current";
    for (int row : {0, 1, 2, 4}) EXPECT_EQ(rows()->indexWidget(rows()->rows().index(row)), nullptr) << row;
    EXPECT_EQ(textOn(3, "yardRowOriginalText")->text(), QStringLiteral("episode3.mkv"));
    ASSERT_NE(textOn(3, "yardRowProposedText"), nullptr);
    EXPECT_EQ(textOn(3, "yardRowProposedText")->text(), QStringLiteral("Show - S01E04.mkv"));

    // The labels lie where the row paints its texts, also once the list got narrower.
    const auto columnUnder = [&](const char* part) {
        // Takes the label's centre in viewport coordinates and asks the delegate which column it
        // paints there at the present width. Label and width are read on every call, so the answer
        // also holds after the resize.
        const QLabel* label = textOn(3, part);
        const QPoint centre = label->mapTo(rows()->viewport(), label->rect().center());
        return YardRowDelegate::columnAt(centre.x(), rows()->viewport()->width());
    };
    const int wide = rows()->viewport()->width();
    rows()->window()->resize(rows()->window()->width() - 150, rows()->window()->height());
    // The viewport follows the window through the layout, so the columns are compared once it has
    // really become narrower.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->viewport()->width() < wide; }, 5000));
    ASSERT_NE(textOn(3, "yardRowProposedText"), nullptr);
    EXPECT_EQ(columnUnder("yardRowOriginalText"), YardRowDelegate::Column::Original);
    EXPECT_EQ(columnUnder("yardRowProposedText"), YardRowDelegate::Column::Proposed);

    QLabel* name = textOn(3, "yardRowOriginalText");
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->isVisible(); }, 5000));
    // Three pixels from the left edge is inside the first word, which a double click on a
    // selectable label selects.
    QTest::mouseDClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(3, name->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(name->hasSelectedText());
    // How far the word reaches depends on how Qt treats the dot, so a selected beginning of the
    // name is enough.
    EXPECT_TRUE(QStringLiteral("episode3.mkv").startsWith(name->selectedText())) << name->selectedText().toStdString();
    EXPECT_EQ(state.selectedIds(), idsOf({1, 3})) << "a press on the current item's text selects text, not rows";
    press(onRow(3), {}, Qt::RightButton);
    release(onRow(3), Qt::RightButton);
    QMenu* menu = rows()->findChild<QMenu*>(QStringLiteral("yardRowMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Copy selected text"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), name->selectedText());
    menu->close();

    // The second Ctrl press on row 3 takes it out of {1, 3}. Row 1 is left alone, becomes current
    // and gets the labels, and row 3 loses its widget.
    press(onRow(3), Qt::ControlModifier);
    release(onRow(3));
    EXPECT_NE(textOn(1, "yardRowOriginalText"), nullptr) << "with the current item unticked, the one selected item is current";
    EXPECT_EQ(rows()->indexWidget(rows()->rows().index(3)), nullptr);
}

// Row 2 is one of three selected rows, so the right press keeps them all a candidate for the
// command; after "Fix match…" the selection must be row 2 alone.
TEST_F(YardListPointer, FixMatchOpensTheMatchTabOfThatItemAlone) {
    state.setSelectedIds(idsOf({0, 1, 2}));
    press(onRow(2), {}, Qt::RightButton);
    release(onRow(2), Qt::RightButton);
    QMenu* menu = rows()->findChild<QMenu*>(QStringLiteral("yardRowMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    const auto fixMatch = std::find_if(entries.begin(), entries.end(),
                                       [](QAction* action) { return action->text() == QStringLiteral("Fix match…"); });
    // The entry is found by its text, not its position, and must be known to exist before the
    // iterator is dereferenced.
    ASSERT_NE(fixMatch, entries.end());
    (*fixMatch)->trigger();
    // The tab's object name carries the item id, so finding it proves that the tab belongs to row
    // 2 and not to another selected row.
    const QString matchTab = QStringLiteral("inspector-match-%1").arg(ids[2]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* tab = window->findChild<QWidget*>(matchTab);
            return tab && tab->isVisible();
        },
        5000));
    EXPECT_EQ(state.selectedIds(), idsOf({2}));
}

TEST_F(YardListPointer, HoldingADragNearTheBottomKeepsScrollingAndSelecting) {
    // These 25 items join a page already on show. The wait below lets the list catch up, and the
    // scroll bar must then have a range, or holding the drag could not scroll.
    for (int i = 5; i < 30; ++i) {
        ids << saveItem(QStringLiteral("episode%1.mkv").arg(i), QStringLiteral("Ready"),
                        QStringLiteral("Show - S02E%1.mkv").arg(i));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rows().rowCount() == 30; }, 5000));
    QScrollBar* bar = rows()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 5000));
    press(onRow(0));
    const QPoint nearBottom(200, rows()->viewport()->height() - 10);
    moveHeld(nearBottom);
    // No move is sent during this wait, so the scrolling has to come from the view itself while
    // the pointer rests.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() >= 2 * 72; }, 5000));
    const QSet<qint64> before = state.selectedIds();
    // One pixel sideways is enough: the pointer stays at the same height, but other rows now lie
    // under it.
    moveHeld(nearBottom + QPoint(1, 0));
    EXPECT_GT(state.selectedIds().size(), before.size()) << "the next move reaches the rows scrolled in";
    release(nearBottom);
    const int stopped = bar->value();
    // Waiting past one scroll interval gives a further step the time to happen; comparing the
    // values at once would prove nothing.
    ASSERT_TRUE(waitPastTimersDueWithin(YardRowsView::kAutoScrollInterval)) << "the next step would have come";
    EXPECT_EQ(bar->value(), stopped) << "releasing the button stops the scrolling";
}

// "Pick episode…" in a row's menu: offered for an episode of a known show that
// waits for the user, and the episode picked there is kept for a new look-up.
class YardPickEpisode : public YardPageTest {
protected:
    // Both episodes get the same show, season, episode and proposed name, so apart from the file
    // the status is what sets them apart.
    qint64 addEpisode(const QString& fileName, const QString& status) {
        MediaItem item;
        item.originalPath = writeFile(dir.path(), QStringLiteral("in/") + fileName, "episode");
        item.fileName = fileName;
        item.extension = QStringLiteral(".mkv");
        item.type = YardItemType::Tv;
        item.tvdbId = 81189;
        item.season = 1;
        item.episode = 1;
        item.status = StoredYardStatus::fromText(status);
        item.newName = QStringLiteral("Harbour Lights - S01E01.mkv");
        EXPECT_TRUE(saveMediaItem(*db, item).has_value());
        return item.id;
    }

    // Opens the menu of the item's row and leaves it open in `menu` for the caller. The list is
    // empty both when the item is not shown and when no menu came up, so a caller that checks for
    // a missing entry must also check `menu`.
    QStringList menuEntriesOf(qint64 id) {
        const std::vector<qint64>& shown = rows()->rows().rowIds();
        const auto at = std::find(shown.begin(), shown.end(), id);
        if (at == shown.end()) return {};
        const QPoint point(200, rows()->visualRect(rows()->rows().index(int(at - shown.begin()))).center().y());
        QTest::mousePress(rows()->viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(rows()->viewport(), Qt::RightButton, {}, point);
        menu = rows()->findChild<QMenu*>(QStringLiteral("yardRowMenu"));
        QStringList entries;
        if (menu == nullptr) return entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) entries << action->text();
        }
        return entries;
    }

    // Becomes null when the menu is deleted. The test waits for that before opening the next one,
    // since a look-up by name could otherwise find the old menu.
    QPointer<QMenu> menu;
};

TEST_F(YardPickEpisode, IsOfferedForAnEpisodeAwaitingTheUserAndKeepsThePickedOne) {
    const qint64 review = addEpisode(QStringLiteral("harbour.lights.e01.mkv"), QStringLiteral("Review"));
    const qint64 ready = addEpisode(QStringLiteral("harbour.lights.e09.mkv"), QStringLiteral("Ready"));
    YardScreenServices withEpisodes = services();
    auto lookups = std::make_shared<MatchLookups>();
    // Answers with the same two episodes whatever show and season are asked for.
    lookups->seasonEpisodes = [](qint64, int) -> Result<std::vector<SeasonEpisodeRecord>> {
        return std::vector<SeasonEpisodeRecord>{
            seasonEpisodeRecordOf(Json{{"episode_number", 1}, {"name", "The Keeper"}}),
            seasonEpisodeRecordOf(
                Json{{"episode_number", 2}, {"name", "Low Tide"}, {"overview", "The boats stay in."}})};
    };
    // The look-ups must be in the services before the page is built from them, which is why this
    // test makes its own page.
    withEpisodes.matchLookups = lookups;
    page = new SwitchingYardPage(withEpisodes);
    show(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rows().rowCount() == 2; }, 5000));

    EXPECT_FALSE(menuEntriesOf(ready).contains(QStringLiteral("Pick episode…")));
    // Shows that the missing entry above was missing from a real menu and not from an empty
    // answer.
    ASSERT_NE(menu, nullptr);
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }, 5000));
    const QStringList entries = menuEntriesOf(review);
    ASSERT_GE(entries.indexOf(QStringLiteral("Pick episode…")), 0);
    EXPECT_EQ(entries.indexOf(QStringLiteral("Pick episode…")), entries.indexOf(QStringLiteral("Rename…")) + 1);
    const QList<QAction*> actions = menu->actions();
    const auto pick = std::find_if(actions.begin(), actions.end(),
                                   [](QAction* action) { return action->text() == QStringLiteral("Pick episode…"); });
    (*pick)->trigger();

    FindEpisodeDialog* dialog = nullptr;
    // The condition also keeps the pointer it finds, so the dialog can be used after the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window->findChild<FindEpisodeDialog*>()) != nullptr; }, 5000));
    QWidget* second = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (second = dialog->findChild<QWidget*>(QStringLiteral("find-episode-row-2"))) != nullptr; }, 5000));
    QTest::mouseClick(second, Qt::LeftButton);
    dialog->findChild<QPushButton*>(QStringLiteral("find-episode-pick"))->click();

    std::optional<MediaItem> stored;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The database is polled because the pick is stored some time after the click. A
            // failed read counts as not yet stored, and the wait goes on.
            const auto read = db->run([&](DbSession& session) { return mediaItemById(session, review); });
            stored = read ? *read : std::nullopt;
            return stored && stored->episode == 2;
        },
        5000));
    EXPECT_EQ(stored->season, 1);
    // The item was saved without a title, so this one can only come from the look-up's second
    // episode.
    EXPECT_EQ(stored->episodeTitle, QStringLiteral("Low Tide"));
    EXPECT_TRUE(stored->manualOverride);
}

}  // namespace
}  // namespace vlx::test
