/*
 * Runs the Yard page in a window over the fixture's services and checks how the page and the
 * shared state follow each other. Most tests save their items with addItem, which waits until the
 * state has them, and then call showPage. After that they either change the state and look at the
 * widgets, or use a widget and look at the state. Changes may arrive through the event loop, so
 * checks that follow one mostly poll for up to five seconds. Widgets are found by object name, so
 * renaming one in the page breaks these tests.
 */
#include "app/identify/ui/look_up_status_banner.h"
#include "app/yard/media_item_status.h"
#include "app/yard/ui/actions/yard_adding_panel.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "tests/support/stored_words.h"
#include "tests/yard_ui/yard_page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace vlx::test {
namespace {

// Readers for what the page shows at this moment. They look into the window's widgets without a
// null check, so showPage has to come first.
class YardPage : public YardPageTest {
protected:
    // The list area is a stack with one current widget. Tests tell its contents apart by object
    // name (yardEmpty, yardNothingMatches), by type (the adding panel) or by comparing with
    // rows().
    QWidget* shownContent() const { return find<QStackedWidget>(QStringLiteral("yardListArea"))->currentWidget(); }

    // findChildren does not look at visibility, so a label that is merely hidden is listed too. An
    // empty result means that no hint label exists at all.
    QStringList hints() const {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("yardHint"))) texts << label->text();
        return texts;
    }

    // Reads the model's display text from top to bottom, so comparing the result checks the order
    // of the rows as well as which rows passed the filter.
    QStringList shownNames() const {
        QStringList names;
        const YardListModel& model = rows()->rows();
        for (int row = 0; row < model.rowCount(); ++row) names << model.index(row).data().toString();
        return names;
    }
};

TEST_F(YardPage, EmptyYardAsksForADropWithEverythingDisabled) {
    showPage();
    EXPECT_EQ(shownContent()->objectName(), QStringLiteral("yardEmpty"));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("yardSelectAll"))->isEnabled());
    EXPECT_TRUE(hints().isEmpty());
    // The name is streamed into the failure text because the five checks share one line of code.
    for (const char* name :
         {"yardApproveSelected", "yardRenameSelected", "yardApproveAll", "yardClearSelection", "yardRenameFiles"})
        EXPECT_FALSE(find<QPushButton>(QString::fromUtf8(name))->isEnabled()) << name;
    QWidget* grabbed = page;
    // The result of save is ignored, so a system where /tmp cannot be written does not fail the
    // test.
    grabbed->grab().save(QStringLiteral("/tmp/yard_page_empty.png"));
}

TEST_F(YardPage, SaysAboveTheListWhenLookUpsCannotRun) {
    // Set before the page is built, so this covers a page that starts with online mode off and not
    // one that sees it change.
    settings->setBool(QStringLiteral("use_online_mode"), false);
    showPage();
    const QList<LookUpStatusBanner*> banners = page->findChildren<LookUpStatusBanner*>();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.front()->isVisible());
    EXPECT_TRUE(banners.front()->textLabel()->text().contains(QStringLiteral("Online mode is off")));
}

TEST_F(YardPage, FilterThatHidesEverythingOffersShowEverythingAndKeepsTheSort) {
    addItem(QStringLiteral("b.mkv"), QStringLiteral("Ready"), QStringLiteral("B.mkv"));
    addItem(QStringLiteral("a.mkv"), QStringLiteral("Review"), QStringLiteral("A.mkv"));
    showPage();
    // The filter is copied, changed in two fields and set back whole, so the sort key and the
    // status filter keep their values.
    YardListFilter filter = state.listFilter();
    filter.ascending = false;
    filter.search = QStringLiteral("nothing like it");
    state.setListFilter(filter);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownContent()->objectName() == QStringLiteral("yardNothingMatches"); }, 5000));
    // The button has to drop the search but leave the direction alone. Descending gives b.mkv,
    // a.mkv; a full reset would bring back ascending order and give a.mkv, b.mkv.
    QTest::mouseClick(find<QPushButton>(QStringLiteral("yardShowEverything")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownContent() == rows(); }, 5000));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("b.mkv"), QStringLiteral("a.mkv")}));
}

TEST_F(YardPage, AddingPanelTakesTheListsPlaceWhileFoldersAreAdded) {
    addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"), QStringLiteral("A.mkv"));
    showPage();
    // The folder is never created on disk, since filePath only builds a path. The state is told of
    // the adding directly, and endAddingFolders gets the same path to take it back.
    state.beginAddingFolders({dir.filePath(QStringLiteral("incoming"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<YardAddingPanel*>(shownContent()) != nullptr; }, 5000));
    state.endAddingFolders({dir.filePath(QStringLiteral("incoming"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownContent() == rows(); }, 5000));
}

TEST_F(YardPage, ReadyOnlySelectionCanBeRenamedButNotApproved) {
    const qint64 ready = addItem(QStringLiteral("ready.mkv"), QStringLiteral("Ready"), QStringLiteral("Ready.mkv"));
    addItem(QStringLiteral("review.mkv"), QStringLiteral("Review"), QStringLiteral("Review.mkv"));
    showPage();
    // Nothing is selected yet. The whole list is compared, so a second hint would fail here too.
    EXPECT_EQ(hints(),
              QStringList{QStringLiteral("Approve selected needs a selection - tick the files you want to approve.")});
    // Of the two items only the Ready one is selected: it can be renamed, but there is nothing
    // left to approve in it.
    state.setSelectedIds({ready});
    auto* approve = find<QPushButton>(QStringLiteral("yardApproveSelected"));
    auto* renameSelected = find<QPushButton>(QStringLiteral("yardRenameSelected"));
    // Waits on the button that has to change. Approve selected is already disabled before the
    // selection, so checking it first would prove nothing about the new state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renameSelected->isEnabled(); }, 5000));
    EXPECT_EQ(renameSelected->text(), QStringLiteral("Rename selected (1)"));
    EXPECT_FALSE(approve->isEnabled());
    // Approve all counts the list and not the selection: the one Review item gives (1) although it
    // is not ticked.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("yardApproveAll"))->text(), QStringLiteral("Approve all (1)"));
    // value(0) returns an empty string when there are no hints, so a missing hint shows up as a
    // failed comparison and not as a crash.
    EXPECT_EQ(hints().value(0), QStringLiteral("Nothing in the selection can be approved: those files are already "
                                               "approved, still need a match, or clash with a file that is already "
                                               "there."));
    auto* main = find<QPushButton>(QStringLiteral("yardRenameFiles"));
    EXPECT_TRUE(main->isEnabled());
    // Marks the state as renaming without starting a run, so no file is touched. It must succeed
    // here, and endRename below has to undo it.
    ASSERT_TRUE(state.tryBeginRename());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->text() == QStringLiteral("Renaming…"); }, 5000));
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(renameSelected->isEnabled());
    auto* progress = find<QWidget>(QStringLiteral("yard-rename-progress"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000)) << "the run's progress shows";
    state.endRename();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->isVisible(); }, 5000));
    ASSERT_TRUE(flushDeferredWork());
    page->grab().save(QStringLiteral("/tmp/yard_page_ready_selected.png"));
}

TEST_F(YardPage, SelectAllBoxTicksEveryShownItemThenClears) {
    addItem(QStringLiteral("only.mkv"), QStringLiteral("Ready"), QStringLiteral("Only.mkv"));
    showPage();
    auto* box = find<QCheckBox>(QStringLiteral("yardSelectAll"));
    // One item also covers the singular wording. The tooltip tells what the next click will do, so
    // it changes once the item is ticked.
    EXPECT_EQ(box->toolTip(), QStringLiteral("Select all 1 item shown (Ctrl+A)"));
    box->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->checkState() == Qt::Checked; }, 5000));
    EXPECT_EQ(state.selectedIds().size(), 1);
    EXPECT_EQ(box->toolTip(), QStringLiteral("Clear the selection"));
    // The box is now fully checked, so this click has to clear the selection instead of selecting
    // again.
    box->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedIds().isEmpty(); }, 5000));
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

TEST_F(YardPage, ClickingTheSortHeaderFlipsTheOrder) {
    // The proposed names sort the other way round: by proposed text, bravo.mkv (shown as "Error")
    // would come before alpha.mkv (Zulu.mkv). The first check therefore shows that the original
    // name is the sort key.
    addItem(QStringLiteral("alpha.mkv"), QStringLiteral("Ready"), QStringLiteral("Zulu.mkv"));
    addItem(QStringLiteral("bravo.mkv"), QStringLiteral("Error"));
    showPage();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("alpha.mkv"), QStringLiteral("bravo.mkv")}));
    auto* original = find<QPushButton>(QStringLiteral("yardSortHeader_oldname"));
    EXPECT_EQ(original->text(), QStringLiteral("Original name ↑"));
    QTest::mouseClick(original, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return original->text() == QStringLiteral("Original name ↓"); }, 5000));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("bravo.mkv"), QStringLiteral("alpha.mkv")}));
    // A click on another header changes the key and starts ascending again, although the order was
    // descending just before. The arrow also leaves the old header.
    QTest::mouseClick(find<QPushButton>(QStringLiteral("yardSortHeader_status")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.listFilter().sortKey == QStringLiteral("status"); }, 5000));
    EXPECT_TRUE(state.listFilter().ascending);
    EXPECT_EQ(original->text(), QStringLiteral("Original name"));
}

TEST_F(YardPage, ModelRowsCarryEachItemsTexts) {
    // Saved without a proposed name, so the proposed column falls back to the status text,
    // "Error".
    const qint64 error = addItem(QStringLiteral("broken.mkv"), QStringLiteral("Error"));
    addItem(QStringLiteral("photo.jpg"), QStringLiteral("Ready"), QStringLiteral("2024-01-01.jpg"));
    showPage();
    const YardListModel& model = rows()->rows();
    ASSERT_EQ(model.rowCount(), 2);
    // A plain QModelIndex keeps its row number and does not follow an item. Reading it again after
    // the selection changes works because selecting does not reorder the rows, so row 0 is still
    // broken.mkv.
    const QModelIndex first = model.index(0);
    EXPECT_EQ(first.data(YardListModel::IdRole).toLongLong(), error);
    EXPECT_EQ(first.data(YardListModel::ProposedTextRole).toString(), QStringLiteral("Error"));
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), dir.filePath(QStringLiteral("in/broken.mkv")));
    const QModelIndex second = model.index(1);
    EXPECT_EQ(second.data(YardListModel::ProposedTextRole).toString(), QStringLiteral("2024-01-01.jpg"));
    EXPECT_FALSE(second.data(YardListModel::NonVideoNoteRole).toString().isEmpty());
    EXPECT_FALSE(second.data(YardListModel::SelectedRole).toBool());
    state.setSelectedIds({error});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.data(YardListModel::SelectedRole).toBool(); }, 5000));
}

TEST_F(YardPage, HoveringEachPartOfARowShowsItsOwnText) {
    addItem(QStringLiteral("beach.jpg"), QStringLiteral("Ready"), QStringLiteral("2024-07-01 Beach.jpg"));
    showPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->rows().rowCount() == 1; }, 5000));
    // The tooltip depends on the position inside the row: x = 10 has no text, x = 60 gives the
    // full path, the middle gives the proposed name and 20 pixels from the right edge gives the
    // status. A change to the row's column widths can move these points into another part.
    const int y = rows()->visualRect(rows()->rows().index(0)).center().y();
    const int width = rows()->viewport()->width();
    EXPECT_EQ(rows()->tooltipAt({10, y}), QString());
    EXPECT_EQ(rows()->tooltipAt({60, y}), dir.filePath(QStringLiteral("in/beach.jpg")));
    // The text starts with the proposed name and a blank line and ends with the advice on
    // pipelines. What stands between them is left open.
    const QString proposed = rows()->tooltipAt({width / 2, y});
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("2024-07-01 Beach.jpg\n\n"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("build a pipeline: Switching Yard → Pipelines.")));
    EXPECT_EQ(rows()->tooltipAt({width - 20, y}), statusMeaning(YardStatus::Ready));
    // The list has a single row, so 200 pixels below its centre lies past the last item.
    EXPECT_EQ(rows()->tooltipAt({60, y + 200}), QString()) << "no row under the pointer";
}

TEST_F(YardPage, HiddenItemsLeaveTheSelection) {
    const qint64 a = addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"), QStringLiteral("A.mkv"));
    const qint64 b = addItem(QStringLiteral("b.mkv"), QStringLiteral("Ready"), QStringLiteral("B.mkv"));
    showPage();
    // Both items are shown and selected. The search below hides b.mkv, and its id has to leave the
    // selection without a further call, so that a later action on the selection cannot reach a
    // file the user no longer sees.
    state.setSelectedIds({a, b});
    YardListFilter filter = state.listFilter();
    filter.search = QStringLiteral("a.mkv");
    state.setListFilter(filter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedIds() == QSet<qint64>{a}; }, 5000));
}

TEST_F(YardPage, SearchBoxAndFiltersNarrowTheListAndFollowAReset) {
    addItem(QStringLiteral("show.s01e01.mkv"), QStringLiteral("Ready"), QStringLiteral("Show - S01E01.mkv"));
    addItem(QStringLiteral("film.2020.mkv"), QStringLiteral("Error"));
    showPage();
    auto* search = find<QLineEdit>(QStringLiteral("yardSearch"));
    QTest::keyClicks(search, QStringLiteral("S01E01"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNames() == QStringList{QStringLiteral("show.s01e01.mkv")}; }, 5000));
    // Emptied before the status filter is tried, since film.2020.mkv does not match the typed
    // text.
    search->clear();
    auto* status = find<QComboBox>(QStringLiteral("yardStatusFilter"));
    status->setCurrentText(QStringLiteral("Error"));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentText, so the
    // test emits it to play the user's part.
    Q_EMIT status->activated(status->currentIndex());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.listFilter().status == QStringLiteral("Error"); }, 5000));
    // The opposite direction: the state is reset and the combo box has to follow it back to "All".
    state.resetListFilter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->currentText() == QStringLiteral("All"); }, 5000));
    EXPECT_TRUE(search->text().isEmpty());
}

}  // namespace
}  // namespace vlx::test
