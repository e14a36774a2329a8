// What the review list's actions work on and say: Fix match targets, folders,
// the next item, the selection rules and the notices.
#include "app/browse/review/review_actions.h"
#include "app/browse/review/review_selection.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A TV item has two show names: the one it is listed under and the one its own file name gave.
// Grouping compares them, so tests set them apart on purpose. By default the match is in doubt,
// which is the case where files of a show are joined.
ReviewItem tvItem(const QString& path, const QString& listedUnder, const QString& fromFile,
                  std::set<ReviewReason> reasons = {ReviewReason::matchNeedsDecision}) {
    ReviewItem item;
    item.section = ReviewSection::tv;
    item.path = path;
    item.fileName = path.section(u'/', -1);
    item.listedUnder = listedUnder;
    item.showNameFromFile = fromFile;
    item.reasons = std::move(reasons);
    return item;
}

ReviewItem filmItem(const QString& path, const QString& title, const QString& year) {
    ReviewItem item;
    item.section = ReviewSection::movies;
    item.path = path;
    item.fileName = path.section(u'/', -1);
    item.listedUnder = title;
    item.year = year;
    item.reasons = {ReviewReason::matchNeedsDecision};
    return item;
}

TEST(ReviewActionsTest, FixTargetsJoinAShowInDoubtAndKeepOtherFilesApart) {
    const std::vector<ReviewItem> items{
        tvItem(u"/tv/Lost/a.mkv"_s, u"Lost"_s, u"Lost"_s),
        filmItem(u"/m/Heat.mkv"_s, u"Heat"_s, u"1995"_s),
        // Listed under Lost but its own file named another show: a file of its own.
        tvItem(u"/tv/Lost/b.mkv"_s, u"Lost"_s, u"Lost Girl"_s),
        tvItem(u"/tv/Lost/c.mkv"_s, u"Lost"_s, u"Lost"_s),
        // No doubt about the match: a file of its own.
        tvItem(u"/tv/Lost/d.mkv"_s, u"Lost"_s, u"Lost"_s, {ReviewReason::noEpisodeNumber}),
    };
    // Groups come in the order of their first item. "a.mkv" and "c.mkv" join as the show "Lost" in
    // first place, although a film and another episode lie between them; "b.mkv" and "d.mkv" stay
    // single and are keyed by file name.
    const std::vector<ReviewFixGroup> groups = reviewFixGroups(items);
    ASSERT_EQ(groups.size(), 4u);
    const struct {
        ReviewFixKind kind;
        QString key;
        int items;
    } expected[] = {{ReviewFixKind::show, u"Lost"_s, 2},
                    {ReviewFixKind::movie, u"Heat (1995)"_s, 1},
                    {ReviewFixKind::episode, u"b.mkv"_s, 1},
                    {ReviewFixKind::episode, u"d.mkv"_s, 1}};
    for (size_t index = 0; index < groups.size(); ++index) {
        EXPECT_EQ(groups[index].kind, expected[index].kind);
        EXPECT_EQ(groups[index].key, expected[index].key);
        EXPECT_EQ(static_cast<int>(groups[index].items.size()), expected[index].items);
    }
    // The flag asks for the file alone: the same item gives its whole show with false, and an
    // episode keyed by its file name with true.
    EXPECT_EQ(singleFixGroup(items[0], false).kind, ReviewFixKind::show);
    EXPECT_EQ(singleFixGroup(items[0], true).kind, ReviewFixKind::episode);
    EXPECT_EQ(singleFixGroup(items[0], true).key, u"a.mkv"_s);
}

TEST(ReviewActionsTest, FoldersAreCutAtTheLastSlashAndKeptOncePerFolder) {
    EXPECT_EQ(reviewFolderOf(u"/tv/Lost/a.mkv"_s), u"/tv/Lost"_s);
    // A path whose only slash is the first character is returned whole, as cutting there would
    // leave an empty folder. A path with no forward slash is returned whole too; a backslash
    // doesn't count.
    EXPECT_EQ(reviewFolderOf(u"/a.mkv"_s), u"/a.mkv"_s);
    EXPECT_EQ(reviewFolderOf(u"odd\\name.mkv"_s), u"odd\\name.mkv"_s);
    // The first path of each folder stands for it, so "/a/3.mkv" is dropped after "/a/1.mkv". A
    // subfolder such as "/a/x" counts as a folder of its own.
    EXPECT_EQ(pathsInDistinctFolders({u"/a/1.mkv"_s, u"/b/2.mkv"_s, u"/a/3.mkv"_s, u"/a/x/4.mkv"_s}),
              (QStringList{u"/a/1.mkv"_s, u"/b/2.mkv"_s, u"/a/x/4.mkv"_s}));
}

TEST(ReviewActionsTest, TheNextItemFollowsTheActedOneAndSkipsTheFixedShow) {
    const QStringList visible{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // The search goes forward first and then back. After "b" comes "c"; "d" is last, so it falls
    // back to "c"; with "c" and "d" skipped, "b" falls back to "a"; with all others skipped there
    // is nothing left.
    const struct {
        QString acted;
        QSet<QString> skipped;
        std::optional<QString> next;
    } cases[] = {
        {u"b"_s, {}, u"c"_s},
        {u"d"_s, {}, u"c"_s},
        {u"b"_s, {u"c"_s, u"d"_s}, u"a"_s},
        {u"a"_s, {u"b"_s, u"c"_s, u"d"_s}, std::nullopt},
    };
    for (const auto& test : cases) EXPECT_EQ(nextReviewPath(visible, test.acted, test.skipped), test.next);
    EXPECT_EQ(nextReviewPath({u"a"_s}, u"a"_s, {}), std::nullopt);
}

TEST(ReviewActionsTest, NoticesCountItemsAndFolders) {
    // The folder notice takes the number asked for and the number opened; the body counts the
    // difference, so 3 and 2 give "One is not on disk". The level is a warning as soon as one
    // folder is missing, and the wording follows singular and plural.
    const struct {
        LibraryNoticeText notice;
        QString title;
        std::optional<QString> body;
        LibraryNoticeLevel level;
    } cases[] = {
        {foldersOpenedNotice(1, 1), u"Opened 1 folder."_s, std::nullopt, LibraryNoticeLevel::success},
        {foldersOpenedNotice(3, 2), u"Opened 2 of 3 folders."_s,
         u"One is not on disk any more, or its drive is not connected."_s, LibraryNoticeLevel::warning},
        {foldersOpenedNotice(2, 0), u"Could not open the folders."_s,
         u"2 are not on disk any more, or their drive is not connected."_s, LibraryNoticeLevel::warning},
        {foldersOpenedNotice(1, 0), u"Could not open the folder."_s,
         u"One is not on disk any more, or its drive is not connected."_s, LibraryNoticeLevel::warning},
        {decisionNotice(3, ReviewOutcome::accepted), u"Marked 3 items as right."_s,
         u"They left the queue. Nothing about the files changed."_s, LibraryNoticeLevel::success},
        {decisionNotice(1, ReviewOutcome::ignored), u"Ignored 1 item."_s,
         u"It left the queue and stays in your library as it is. Renaming it outside the Switching Yard brings it "
         u"back."_s,
         LibraryNoticeLevel::success},
        {putBackNotice(2), u"Put 2 items back in the queue."_s, std::nullopt, LibraryNoticeLevel::info},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(test.notice.title, test.title);
        EXPECT_EQ(test.notice.body, test.body);
        EXPECT_EQ(test.notice.level, test.level);
    }
    EXPECT_EQ(decisionUndoTooltip(1), u"Put it back in the queue"_s);
    EXPECT_EQ(decisionUndoTooltip(4), u"Put them back in the queue"_s);
}

// Rows a..e visible; a row pressed at a time in microseconds.
class ReviewSelectionTest : public ::testing::Test {
protected:
    // Each click passes the rows visible at that moment, so a test that removes a row from
    // `visible` changes what later clicks can reach.
    void press(const QString& path, qint64 atUs, ReviewSelection::Modifiers modifiers = {}) {
        selection.click(path, modifiers, atUs, visible);
    }
    ReviewSelection selection;
    QStringList visible{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
};

TEST_F(ReviewSelectionTest, TwoClicksWithin300MillisecondsOpenTheDetailsAndAThirdDoesNotCount) {
    press(u"b"_s, 1'000'000);
    // This click comes 301,000 microseconds after the first, just too late, and so counts as a new
    // first click. The next one follows exactly 300,000 later, which is still in time and opens
    // the details.
    press(u"b"_s, 1'301'000);
    EXPECT_EQ(selection.details(), std::nullopt);
    press(u"b"_s, 1'601'000);
    EXPECT_EQ(selection.details(), u"b"_s);
    // The panel is closed first so that a wrong reopening would show. The click 99,000
    // microseconds later finds no first click to pair with, because the double click used up both.
    selection.openDetails(std::nullopt);
    press(u"b"_s, 1'700'000);
    EXPECT_EQ(selection.details(), std::nullopt);
    // With the panel open, a single click moves it.
    selection.openDetails(u"b"_s);
    press(u"d"_s, 9'000'000);
    EXPECT_EQ(selection.details(), u"d"_s);
    EXPECT_EQ(selection.selectedPaths(), QStringList{u"d"_s});
}

TEST_F(ReviewSelectionTest, ShiftAddsARangeFromTheAnchorAndCtrlToggles) {
    press(u"b"_s, 0);
    // The modifiers are Shift, then Ctrl. Clicks in this test lie ten seconds apart, so none can
    // pair up as a double click by accident. A Shift click leaves the anchor at "b".
    press(u"d"_s, 10'000'000, {true, false});
    EXPECT_EQ(selection.selectedPaths(), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(selection.anchor(), u"b"_s);
    // Ctrl takes "c" out of the selection but still makes it the anchor, so the anchor need not be
    // a selected row.
    press(u"c"_s, 20'000'000, {false, true});
    EXPECT_EQ(selection.selectedPaths(), (QStringList{u"b"_s, u"d"_s}));
    EXPECT_EQ(selection.anchor(), u"c"_s);
    // The anchor folded away: the range is the clicked row alone.
    visible.removeOne(u"c"_s);
    press(u"e"_s, 30'000'000, {true, false});
    EXPECT_EQ(selection.selectedPaths(), (QStringList{u"b"_s, u"d"_s, u"e"_s}));
    // A modified click never completes a double click.
    press(u"e"_s, 30'100'000, {false, true});
    // This Ctrl click came only 100 milliseconds after the one before on the same row, well inside
    // the double-click time.
    EXPECT_EQ(selection.details(), std::nullopt);
}

TEST_F(ReviewSelectionTest, CheckBoxesRightClicksSelectAllAndEscape) {
    // The flag extends the check from the anchor: checking "a" without it and then "c" with it
    // selects "b" as well.
    selection.check(u"a"_s, false, visible);
    selection.check(u"c"_s, true, visible);
    EXPECT_EQ(selection.selectedPaths(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // A right click on a selected row keeps the selection, so a menu can act on all of it; on a
    // row outside the selection it selects that row alone.
    selection.rightClick(u"b"_s);
    EXPECT_EQ(selection.selectedPaths().size(), 3);
    selection.rightClick(u"e"_s);
    EXPECT_EQ(selection.selectedPaths(), QStringList{u"e"_s});
    // A partly filled selection is completed first, and only when every visible row is selected
    // does the next call clear it.
    selection.toggleAll(visible);
    EXPECT_EQ(selection.selectedPaths().size(), 5);
    selection.toggleAll(visible);
    EXPECT_TRUE(selection.selectedPaths().isEmpty());
    // The result tells whether there was anything to undo. Escape works in two steps, closing the
    // details first and keeping the selection, then clearing the selection on the next press.
    EXPECT_FALSE(selection.escape());
    selection.toggleAll({u"a"_s});
    selection.openDetails(u"a"_s);
    EXPECT_TRUE(selection.escape());
    EXPECT_EQ(selection.details(), std::nullopt);
    EXPECT_EQ(selection.selectedPaths(), QStringList{u"a"_s});
    EXPECT_TRUE(selection.escape());
    EXPECT_TRUE(selection.selectedPaths().isEmpty());
}

TEST_F(ReviewSelectionTest, ActionsPruneTheSelectionAndMoveTheDetails) {
    selection.setSelection({u"a"_s, u"b"_s, u"c"_s});
    selection.openDetails(u"b"_s);
    // Handled items leave the selection, and the details close because the item they showed is
    // among them.
    selection.handled({u"b"_s, u"c"_s});
    EXPECT_EQ(selection.selectedPaths(), QStringList{u"a"_s});
    EXPECT_EQ(selection.details(), std::nullopt);

    selection.openDetails(u"a"_s);
    // The details, the selection and the anchor all move on to the next item together. Without a
    // next item the details close and the selection is emptied.
    selection.advance(u"a"_s, u"d"_s);
    EXPECT_EQ(selection.details(), u"d"_s);
    EXPECT_EQ(selection.selectedPaths(), QStringList{u"d"_s});
    EXPECT_EQ(selection.anchor(), u"d"_s);
    selection.advance(u"d"_s, std::nullopt);
    EXPECT_EQ(selection.details(), std::nullopt);
    EXPECT_TRUE(selection.selectedPaths().isEmpty());

    selection.setSelection({u"x"_s, u"a"_s, u"b"_s, u"c"_s});
    // Of the run a, b, c only "b" is kept, so "a" and "c" are dropped. "x" was not part of the run
    // and stays selected, in its old place.
    selection.keepOfRun({u"a"_s, u"b"_s, u"c"_s}, {u"b"_s});
    EXPECT_EQ(selection.selectedPaths(), (QStringList{u"x"_s, u"b"_s}));
}

}  // namespace
}  // namespace vlx
