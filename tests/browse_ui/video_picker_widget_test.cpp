/*
 * Tests the library video picker from stored episodes and films to visible rows, clicks and
 * buttons. A test saves rows in a temporary database, opens the picker and waits until the list
 * has loaded through the background runner. It then compares the list as plain strings that hold
 * name, counter and tick. The picker works on the fixture's state object, so selection and folding
 * can be read, and also changed, from outside. One plain test covers the header counter and link
 * without a widget.
 */
#include "app/browse/ui/video_picker/library_video_picker.h"
#include "app/browse/ui/video_picker/picker_row_delegate.h"
#include "app/browse/ui/video_picker/picker_rows_model.h"
#include "app/db/library_database.h"
#include "app/ui_kit/link_button.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vlx::test {
namespace {

// The picker over a real encrypted library, shown offscreen; its rows come
// from the live episode and film lists.
class LibraryVideoPickerTest : public ::testing::Test {
protected:
    // The folder must exist before the database is opened in it. A failed assertion here skips the
    // test body, but TearDown() still runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        setCurrentDatabase(database);
    }
    // Users go before what they use: the picker first, then the threads, then the database, and
    // last the current database pointer. The null check covers a SetUp() that stopped before
    // opening anything.
    void TearDown() override {
        picker.reset();
        threads.close();
        if (database) (void)closeLibraryDatabase(database);
        setCurrentDatabase(nullptr);
    }

    // Save episodes before open(). The assertion inside returns only from this helper, so a failed
    // save marks the test as failed but does not stop it.
    void addEpisode(const QString& path, const QString& show, std::optional<qint64> season,
                    std::optional<qint64> number, const QString& integrity = QStringLiteral("Unknown")) {
        LibraryEpisode row;
        row.filePath = path;
        // Takes what follows the last slash, so "/tv/Andor/Season 1/a1.mkv" gives "a1.mkv".
        // Without a slash lastIndexOf() returns -1 and the whole path is used.
        row.fileName = path.mid(path.lastIndexOf(u'/') + 1);
        row.extension = QStringLiteral("mkv");
        // An empty show leaves the name unset instead of storing an empty string, so the picker
        // has to name the group some other way.
        if (!show.isEmpty()) row.showName = show;
        row.season = season;
        row.episode = number;
        row.integrityStatus = integrity;
        ASSERT_TRUE(saveLibraryEpisode(*database, row));
    }
    // The path is derived from the title, "Heat" giving "/films/Heat.mkv", so use a different
    // title for each film.
    void addFilm(const QString& title) {
        LibraryMovie row;
        row.title = title;
        row.fileName = title + QStringLiteral(".mkv");
        row.filePath = QStringLiteral("/films/") + row.fileName;
        row.extension = QStringLiteral("mkv");
        ASSERT_TRUE(saveLibraryMovie(*database, row));
    }
    // Returns before the rows are there; wait with waitForRows() or qWaitFor() before touching the
    // list. The widget must be shown because the tests check isVisible(), which is false while a
    // parent is hidden.
    void open() {
        LibraryStreamContext streams;
        streams.database = database;
        picker = std::make_unique<LibraryVideoPicker>(state, LibraryVideoPickerServices{streams, threads.runner()});
        picker->resize(600, 700);
        picker->show();
    }
    // Flattens the visible rows into strings such as "Season 2 (1/1)" or "S02E01 ✓", so one
    // comparison covers order, folding, counters and selection. Episodes in a folded season do not
    // appear.
    QStringList rowTexts() const {
        QStringList texts;
        const PickerRowsModel* model = picker->rowsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            QString text = index.data(Qt::DisplayRole).toString();
            const QString counter = index.data(static_cast<int>(PickerRole::Counter)).toString();
            if (!counter.isEmpty()) text += QStringLiteral(" (") + counter + u')';
            if (index.data(static_cast<int>(PickerRole::Selected)).toBool()) text += QStringLiteral(" ✓");
            texts.append(text);
        }
        return texts;
    }
    bool waitForRows(const QStringList& texts) const {
        // qWaitFor() keeps processing events between checks, which lets background results reach
        // the widget. It returns false after ten seconds without a match.
        return QTest::qWaitFor([&] { return rowTexts() == texts; }, 10000);
    }
    // Needs the exact text, counter and tick included: "S02E01" is found only while unselected.
    // Returns -1 if there is no such row.
    int rowOf(const QString& text) const {
        return static_cast<int>(rowTexts().indexOf(text));
    }
    // A click as the user makes it, on the row's text or on its link.
    void clickRow(int row, bool onLink = false) {
        // Aims at the centre of the link area, or at a point 60 pixels in from the left edge at
        // mid height. The two are handled differently: on a header the link selects the group and
        // the text folds it.
        QListView* list = picker->listView();
        const QRect rect = list->visualRect(picker->rowsModel()->index(row));
        const QPoint at = onLink ? PickerRowDelegate::linkArea(rect).center() : QPoint(rect.left() + 60, rect.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    BackgroundThreads threads;
    // Shared with the picker, so it must outlive it. Declared before the picker, it is also
    // destroyed after it.
    LibraryPickerState state;
    std::unique_ptr<LibraryVideoPicker> picker;
};

TEST(PickerHeader, CounterAndLinkFollowTheSelectionOfTheHeadersKeys) {
    QStringList many;
    for (int i = 0; i < 1200; ++i) many.append(QStringLiteral("episode:%1").arg(i));
    PickerSelection selection;
    // With nothing selected the counter is just the total, with a thousands separator.
    EXPECT_EQ(pickerHeaderCounter(many, selection), QStringLiteral("1,200"));
    EXPECT_EQ(pickerHeaderLink(many, selection), QStringLiteral("Select all"));
    for (const QString& key : many) selection.add(key);
    // This key is not among the header's keys, so the counter must stay at 1,200 of 1,200 and not
    // reach 1,201.
    selection.add(QStringLiteral("movie:1"));
    EXPECT_EQ(pickerHeaderCounter(many, selection), QStringLiteral("1,200/1,200"));
    EXPECT_EQ(pickerHeaderLink(many, selection), QStringLiteral("Unselect"));
    // One key short of the full set is enough to turn the link back to "Select all".
    selection.remove(QStringLiteral("episode:7"));
    EXPECT_EQ(pickerHeaderCounter(many, selection), QStringLiteral("1,199/1,200"));
    EXPECT_EQ(pickerHeaderLink(many, selection), QStringLiteral("Select all"));
    // An empty header has no unselected key either, yet it must not offer "Unselect".
    EXPECT_EQ(pickerHeaderLink({}, selection), QStringLiteral("Select all"));
}

TEST_F(LibraryVideoPickerTest, ListsReadableVideosAndTellsHowManyWereLeftOut) {
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a1.mkv"), QStringLiteral("Andor"), 1, 1);
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a2.mkv"), QStringLiteral("Andor"), 1, 2, QStringLiteral("OK"));
    // Only this integrity value keeps a file out of the list; "OK" and the default "Unknown" are
    // listed. Hence the counters say 2 for three saved episodes, and the note reports 1 file.
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a3.mkv"), QStringLiteral("Andor"), 1, 3, QStringLiteral("Corrupt"));
    addFilm(QStringLiteral("Heat"));
    open();
    EXPECT_EQ(picker->searchBox()->placeholderText(), QStringLiteral("Search shows, movies, or episodes…"));
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (2)"), QStringLiteral("Season 1 (2)"), QStringLiteral("S01E01"),
                             QStringLiteral("S01E02"), QStringLiteral("Movies (1)"), QStringLiteral("Heat")}));
    EXPECT_TRUE(picker->unreadableNote()->isVisible());
    EXPECT_EQ(picker->unreadableNote()->text(),
              QStringLiteral("1 file is not listed because it will not open. Cleanup → Unreadable files has the reason."));
    EXPECT_EQ(picker->selectedCount()->text(), QStringLiteral("0 selected"));
    EXPECT_FALSE(picker->clearButton()->isEnabled());
    EXPECT_TRUE(picker->selectAllShownButton()->isEnabled());
    // The height is measured on the list's parent widget and must stay between 220 and 520 pixels.
    const int listHeight = picker->listView()->parentWidget()->height();
    EXPECT_GE(listHeight, 220);
    EXPECT_LE(listHeight, 520);
}

TEST_F(LibraryVideoPickerTest, ClicksSelectItemsAndHeadersFoldAndSelectTheirGroup) {
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a1.mkv"), QStringLiteral("Andor"), 1, 1);
    addEpisode(QStringLiteral("/tv/Andor/Season 2/b1.mkv"), QStringLiteral("Andor"), 2, 1);
    open();
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (2)"), QStringLiteral("Season 1 (1)"), QStringLiteral("S01E01"),
                             QStringLiteral("Season 2 (1)"), QStringLiteral("S02E01")}));
    clickRow(rowOf(QStringLiteral("S02E01")));
    // Season 1 has nothing selected, so it shows its plain total, while the show counts 1 of 2 and
    // Season 2 counts 1 of 1.
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (1/2)"), QStringLiteral("Season 1 (1)"), QStringLiteral("S01E01"),
                             QStringLiteral("Season 2 (1/1)"), QStringLiteral("S02E01 ✓")}));
    EXPECT_EQ(picker->selectedCount()->text(), QStringLiteral("1 selected"));
    // Row 3 is the Season 2 header. Its only episode is selected, so its link already offers the
    // opposite action.
    EXPECT_EQ(picker->rowsModel()->index(3).data(static_cast<int>(PickerRole::Link)).toString(),
              QStringLiteral("Unselect"));

    // The group's link selects everything in it; the season header folds its season.
    clickRow(0, true);
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (2/2)"), QStringLiteral("Season 1 (1/1)"), QStringLiteral("S01E01 ✓"),
                             QStringLiteral("Season 2 (1/1)"), QStringLiteral("S02E01 ✓")}));
    // Row 1 is the Season 1 header. Folding removes S01E01 from the rows, but the counters keep
    // 2/2 and 1/1 because hidden episodes stay selected.
    clickRow(1);
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (2/2)"), QStringLiteral("Season 1 (1/1)"),
                             QStringLiteral("Season 2 (1/1)"), QStringLiteral("S02E01 ✓")}));
    // The key joins the show name and the season number, so the same season of another show folds
    // separately.
    EXPECT_TRUE(state.collapsed.contains(QStringLiteral("Andor#season1")));
    EXPECT_EQ(picker->rowsModel()->index(0).data(static_cast<int>(PickerRole::Link)).toString(),
              QStringLiteral("Unselect"));

    // Unselecting also reaches the episode inside the folded season, and leaves that season
    // folded.
    clickRow(0, true);
    ASSERT_TRUE(waitForRows({QStringLiteral("Andor (2)"), QStringLiteral("Season 1 (1)"), QStringLiteral("Season 2 (1)"),
                             QStringLiteral("S02E01")}));
    EXPECT_TRUE(state.selection.isEmpty());
}

TEST_F(LibraryVideoPickerTest, CollapseAllThenSelectAllShownReachesIntoFoldedGroups) {
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a1.mkv"), QStringLiteral("Andor"), 1, 1);
    addEpisode(QStringLiteral("/tv/Bluey/Season 1/b1.mkv"), QStringLiteral("Bluey"), 1, 1);
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->shownItems().size() == 3; }, 10000));
    // Folds one season directly in the state, so that expanding later has an inner fold to undo.
    // The button still says "Collapse all" because the show groups themselves are open.
    state.collapsed.insert(QStringLiteral("Andor#season1"));
    EXPECT_EQ(picker->collapseButton()->text(), QStringLiteral("Collapse all"));
    picker->collapseButton()->click();
    // Compared without waiting: folding must take effect within the click itself.
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("Andor (1)"), QStringLiteral("Bluey (1)"),
                                       QStringLiteral("Movies (1)")}));
    EXPECT_EQ(picker->collapseButton()->text(), QStringLiteral("Expand all"));

    // All three items are hidden in folded groups here, yet they count as shown and get selected.
    picker->selectAllShownButton()->click();
    EXPECT_EQ(rowTexts(), (QStringList{QStringLiteral("Andor (1/1)"), QStringLiteral("Bluey (1/1)"),
                                       QStringLiteral("Movies (1/1)")}));
    EXPECT_EQ(picker->selectedCount()->text(), QStringLiteral("3 selected"));

    // Expanding opens the seasons folded before too.
    picker->collapseButton()->click();
    EXPECT_TRUE(state.collapsed.isEmpty());
    // Two shows with a header, a season and an episode each make 6 rows; the Movies header and its
    // film make 8.
    EXPECT_EQ(rowTexts().size(), 8);
}

TEST_F(LibraryVideoPickerTest, ASearchThatMatchesNothingKeepsTheSelectionClearable) {
    addEpisode(QStringLiteral("/tv/Andor/Season 1/a1.mkv"), QStringLiteral("Andor"), 1, 1);
    addFilm(QStringLiteral("Heat"));
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->shownItems().size() == 2; }, 10000));
    picker->selectAllShownButton()->click();
    QTest::keyClicks(picker->searchBox(), QStringLiteral("zzz"));
    // The label counts only selected items that the search still shows, so it drops to 0 while the
    // state keeps both.
    EXPECT_EQ(picker->selectedCount()->text(), QStringLiteral("0 selected"));
    EXPECT_TRUE(picker->emptyLabel()->isVisible());
    EXPECT_EQ(picker->emptyLabel()->text(), QStringLiteral("No matching library items"));
    EXPECT_FALSE(picker->collapseButton()->isEnabled());
    EXPECT_FALSE(picker->selectAllShownButton()->isEnabled());
    // Asserted because click() does nothing on a disabled button, which would make the checks
    // below misleading.
    ASSERT_TRUE(picker->clearButton()->isEnabled());
    // The dialog still starts with what was selected before the search.
    EXPECT_EQ(selectedPickerItems(state).size(), 2U);
    // Clearing empties the whole selection, including the items hidden by the search.
    picker->clearButton()->click();
    EXPECT_TRUE(state.selection.isEmpty());
    EXPECT_FALSE(picker->clearButton()->isEnabled());
}

TEST_F(LibraryVideoPickerTest, ShowsTheShowFolderUnderTheNameItHasOnDisk) {
    const QString tv = dir.filePath(QStringLiteral("TV"));
    ASSERT_TRUE(QDir().mkpath(tv + QStringLiteral("/The Office/Season 1")));
    // Makes the lower-case path a link to the real folder, so both spellings exist on disk. This
    // needs a file system that tells upper and lower case apart, as the link could not be created
    // otherwise.
    ASSERT_TRUE(QFile::link(tv + QStringLiteral("/The Office"), tv + QStringLiteral("/the office")));
    // The show name is left empty, so the group's name has to come from the folder in the path.
    addEpisode(tv + QStringLiteral("/the office/Season 1/e1.mkv"), QString(), 1, 1);
    open();
    ASSERT_TRUE(waitForRows({QStringLiteral("The Office (1)"), QStringLiteral("Season 1 (1)"), QStringLiteral("S01E01")}));
    // The key is the whole folder path in lower case, not just the last part; the value keeps the
    // spelling found on disk.
    EXPECT_EQ(state.folderNames.value((tv + QStringLiteral("/the office")).toLower()), QStringLiteral("The Office"));
}

}  // namespace
}  // namespace vlx::test
