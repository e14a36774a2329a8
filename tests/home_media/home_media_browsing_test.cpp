/*
 * Checks the functions that filter, sort, group and describe home media items, and the selection
 * of items by path. Groups refer to their items by index into the list they were made from, so
 * they make sense only next to that list in the same order. The jump index is built from the
 * groups' jump labels, and jumpBarEntriesShown picks evenly spaced entries when there are more of
 * them than slots.
 */
#include "app/home_media/home_media_browsing.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::str;

// The name is what follows the last slash and the extension keeps its dot, so "/p/b/a.jpg" gives
// "a.jpg" and ".jpg". Dates, size and album stay unset for the tests to fill in.
LibraryMediaItem homeItem(const char* path, const char* kind = "Image") {
    LibraryMediaItem item;
    item.filePath = str(path);
    item.fileName = item.filePath.section(u'/', -1);
    item.extension = u'.' + item.fileName.section(u'.', -1);
    item.mediaType = str(kind);
    return item;
}

QStringList namesOf(const std::vector<LibraryMediaItem>& items) {
    QStringList names;
    for (const auto& item : items) names << item.fileName;
    return names;
}

TEST(HomeMediaBrowsing, SortsByEachModeWithNameAsTheTie) {
    auto a = homeItem("/p/b/a.jpg");
    a.addedAt = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
    a.fileSize = 10;
    auto b = homeItem("/p/a/b.jpg");
    b.dateTaken = QDateTime(QDate(2021, 1, 1), QTime(8, 0));
    auto c = homeItem("/p/a/c.jpg");
    c.fileSize = 30;
    auto d = homeItem("/p/c/d.jpg");
    d.addedAt = a.addedAt;
    // The rows are given in reverse name order, so an unsorted result cannot pass by chance. The
    // music file is there to be filtered out.
    const std::vector<LibraryMediaItem> rows = {d, c, b, a, homeItem("/p/x.mp3", "Music")};
    const auto sorted = [&rows](HomeMediaSort sort) {
        return namesOf(visibleHomeMediaItems(rows, {QStringLiteral("Image"), {}, sort, false}));
    };
    EXPECT_EQ(sorted(HomeMediaSort::name), vlx::test::texts({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    // Newest first: b was taken in 2021, a and d share an added date in 2020 and fall back to the
    // name, and c has no date and comes last.
    EXPECT_EQ(sorted(HomeMediaSort::date), vlx::test::texts({"b.jpg", "a.jpg", "d.jpg", "c.jpg"}));
    // Largest first; the two items without a size follow, ordered by name.
    EXPECT_EQ(sorted(HomeMediaSort::size), vlx::test::texts({"c.jpg", "a.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(sorted(HomeMediaSort::folder), vlx::test::texts({"b.jpg", "c.jpg", "a.jpg", "d.jpg"}));
}

TEST(HomeMediaBrowsing, GroupsByDateAlbumAndFolder) {
    auto taken = homeItem("/p/x/a.jpg");
    taken.dateTaken = QDateTime(QDate(2019, 7, 4), QTime(12, 0));
    auto undated = homeItem("/p/x/b.jpg");
    const auto days = groupHomeMediaItems({taken, undated}, HomeMediaGrouping::day);
    ASSERT_EQ(days.size(), 2U);
    EXPECT_EQ(days[0].key, QStringLiteral("d2019-07-04"));
    EXPECT_EQ(days[0].label, QStringLiteral("4 July 2019"));
    EXPECT_EQ(days[0].jumpLabel, QStringLiteral("2019"));
    EXPECT_EQ(days[1].key, QStringLiteral("undated"));
    EXPECT_EQ(days[1].label, QStringLiteral("No date"));
    EXPECT_EQ(groupHomeMediaItems({taken}, HomeMediaGrouping::month)[0].label, QStringLiteral("July 2019"));

    auto summer = homeItem("/p/one/Misc/a.jpg");
    summer.album = QStringLiteral("Summer");
    auto spaced = homeItem("/p/two/Misc/b.jpg");
    spaced.album = QStringLiteral(" summer ");
    const auto albums = groupHomeMediaItems(
        {summer, homeItem("/p/one/Misc/c.jpg"), spaced, homeItem("/p/two/Misc/d.jpg")}, HomeMediaGrouping::album);
    ASSERT_EQ(albums.size(), 2U);
    // Albums match after trimming and lower-casing, so " summer " joins "Summer"; the label keeps
    // the spelling of the first item.
    EXPECT_EQ(albums[0].key, QStringLiteral("album:summer"));
    EXPECT_EQ(albums[0].label, QStringLiteral("Summer"));
    EXPECT_EQ(albums[0].items, (std::vector<int>{0, 2}));
    // Items without an album are grouped by folder name, not by path: the two Misc folders have
    // different parents and still share a group.
    EXPECT_EQ(albums[1].label, QStringLiteral("Misc (no album tag)"));
    EXPECT_EQ(albums[1].items, (std::vector<int>{1, 3}));

    // POSIX folders that differ only in case stay two groups.
    const auto folders =
        groupHomeMediaItems({homeItem("/p/Trip/a.jpg"), homeItem("/p/trip/b.jpg"), homeItem("/p/Trip/c.jpg")},
                            HomeMediaGrouping::folder);
    ASSERT_EQ(folders.size(), 2U);
    EXPECT_EQ(folders[0].label, QStringLiteral("Trip"));
    EXPECT_EQ(folders[0].folderPath, QStringLiteral("/p/Trip"));
    EXPECT_EQ(folders[0].items, (std::vector<int>{0, 2}));
    const auto single = groupHomeMediaItems({homeItem("/p/a.jpg")}, HomeMediaGrouping::none);
    ASSERT_EQ(single.size(), 1U);
    EXPECT_EQ(single[0].key, QStringLiteral("_all"));
    EXPECT_TRUE(single[0].label.isEmpty());
}

TEST(HomeMediaBrowsing, JumpLabelsAndTheirIndex) {
    // A leading digit or blank text gives "#", while a leading bracket is skipped to reach the
    // first letter.
    EXPECT_EQ(jumpLabelOf(QStringLiteral("2019 Trip")), QStringLiteral("#"));
    EXPECT_EQ(jumpLabelOf(QStringLiteral("(Best) Of")), QStringLiteral("B"));
    EXPECT_EQ(jumpLabelOf(QStringLiteral("  ")), QStringLiteral("#"));
    const auto groupsOf = [](std::initializer_list<const char*> labels) {
        std::vector<HomeMediaGroupSection> groups;
        for (const char* label : labels) groups.push_back({str(label), str(label), str(label), {}, std::nullopt});
        return groups;
    };
    // A, C, B runs neither up nor down, and then no index is built at all.
    EXPECT_TRUE(homeMediaJumpIndex(groupsOf({"A", "C", "B"})).empty());
    EXPECT_EQ(homeMediaJumpIndex(groupsOf({"A", "B"})).size(), 2U);
    EXPECT_EQ(homeMediaJumpIndex(groupsOf({"2021", "2020", "2020", "2019"})).size(), 3U);
    // The two 2020 groups share one entry, so the third entry is 2019 and points to group 3, not
    // 2.
    EXPECT_EQ(homeMediaJumpIndex(groupsOf({"2021", "2020", "2020", "2019"}))[2].group, 3);
}

TEST(HomeMediaBrowsing, AJumpBarPicksEntriesEvenlyAndSurvivesOneSlot) {
    // Five slots over the indices 0 to 19 lie 4.75 apart: 0, 4.75, 9.5, 14.25 and 19 round to the
    // expected numbers, which keeps both ends.
    EXPECT_EQ(jumpBarEntriesShown(20, 5), (std::vector<int>{0, 5, 10, 14, 19}));
    EXPECT_EQ(jumpBarEntriesShown(3, 10), (std::vector<int>{0, 1, 2}));
    // One slot leaves no gap to spread entries over, so the first entry stands alone; zero slots
    // give the same.
    EXPECT_EQ(jumpBarEntriesShown(2, 1), (std::vector<int>{0}));
    EXPECT_EQ(jumpBarEntriesShown(5, 0), (std::vector<int>{0}));
    EXPECT_TRUE(jumpBarEntriesShown(0, 4).empty());
}

TEST(HomeMediaBrowsing, Texts) {
    EXPECT_EQ(homeMediaCountText(1, QStringLiteral("Music")), QStringLiteral("1 track"));
    EXPECT_EQ(homeMediaCountText(12, QStringLiteral("HomeVideo")), QStringLiteral("12 videos"));
    EXPECT_EQ(homeMediaCountText(0, QStringLiteral("Other")), QStringLiteral("0 files"));
    // The folder count appears for a home video in two folders but not for photos in three.
    EXPECT_EQ(homeMediaSummary(QStringLiteral("HomeVideo"), 1, 2), QStringLiteral("Showing 1 home video in 2 folders"));
    EXPECT_EQ(homeMediaSummary(QStringLiteral("Image"), 12, 3), QStringLiteral("Showing 12 photos"));
    EXPECT_EQ(homeMediaSummary(QStringLiteral("Image"), 1, 1), QStringLiteral("Showing 1 photo"));
    EXPECT_EQ(homeMediaSummary(QStringLiteral("Music"), 1, 1), QStringLiteral("Showing 1 music file"));
    EXPECT_EQ(homeMediaSummary(QStringLiteral("Other"), 4, 1), QStringLiteral("Showing 4 other files"));
    EXPECT_EQ(homeMediaEmptyText(QStringLiteral("Image"), false, false, {}),
              QStringLiteral("No photos in the library yet."));
    EXPECT_EQ(homeMediaEmptyText(QStringLiteral("Image"), true, true, {}),
              QStringLiteral("Nothing is missing: every file is where VLX last saw it."));
    // A search text takes precedence over the message that nothing is missing.
    EXPECT_EQ(homeMediaEmptyText(QStringLiteral("Image"), true, true, QStringLiteral("x")),
              QStringLiteral("No items match your search."));
    EXPECT_EQ(homeMediaGroupingNamed(QStringLiteral("week")), HomeMediaGrouping::none);
    EXPECT_EQ(homeMediaGroupingNamed(QStringLiteral("month")), HomeMediaGrouping::month);
}

TEST(HomeMediaBrowsing, ToggleAllTouchesOnlyTheVisiblePaths) {
    HomeMediaSelection selection;
    // A path can be selected without being visible; it stands for a selected item that is not
    // shown.
    selection.toggle(QStringLiteral("/hidden"));
    selection.setVisible({QStringLiteral("/a"), QStringLiteral("/b")});
    EXPECT_EQ(selection.visibleCount(), 0);
    selection.toggleAll();
    EXPECT_EQ(selection.visibleCount(), 2);
    // Both visible paths are selected by now, so this call clears them and must leave the hidden
    // one alone.
    selection.toggleAll();
    EXPECT_EQ(selection.visibleCount(), 0);
    EXPECT_TRUE(selection.isSelected(QStringLiteral("/hidden")));
    selection.toggle(QStringLiteral("/b"));
    // The result drops "/a", which is not selected, and "/hidden", which is selected but not
    // visible.
    EXPECT_EQ(selection.selectedVisible({QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/hidden")}),
              QStringList{QStringLiteral("/b")});
}

}  // namespace
