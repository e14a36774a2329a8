/*
 * Checks the text and lists shown for library items: dates, chip labels, the filtered home media
 * list, the folded groups and the items of one folder. The first tests work on values in memory,
 * and the fold test writes a settings file and reads it back through a second store. The folder
 * tests put rows into a database and query them by folder path, with episodes collected before
 * movies.
 */
#include "app/catalog/roots/library_display_helpers.h"
#include "app/catalog/roots/folder_library_items.h"
#include "app/catalog/roots/home_media_folds.h"
#include "app/core/settings_store.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(LibraryDisplayHelpers, DatesReadShortAndAsYearMonthDay) {
    struct Case {
        std::optional<QDate> date;
        QString shortDate;
        QString ymd;
    };
    // The year 999 tells the two forms apart: the short one leaves it as it is, the other pads it
    // to "0999" so that the text keeps four year digits. A missing date reads as a dash in the
    // short form.
    const std::vector<Case> cases = {
        {QDate(2026, 3, 14), QStringLiteral("Mar 14, 2026"), QStringLiteral("2026-03-14")},
        {QDate(2021, 12, 1), QStringLiteral("Dec 1, 2021"), QStringLiteral("2021-12-01")},
        {QDate(999, 1, 5), QStringLiteral("Jan 5, 999"), QStringLiteral("0999-01-05")},
        {std::nullopt, QStringLiteral("—"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatShortDate(c.date), c.shortDate);
        // formatYmd takes a plain date, so a case without one has to skip it; dereferencing the
        // empty optional would be undefined.
        if (c.date) {
            EXPECT_EQ(formatYmd(*c.date), c.ymd);
        }
    }
}

TEST(LibraryDisplayHelpers, FilterChipsShowTheirCountWhenGiven) {
    // Zero is still a given count and shows as "(0)"; the brackets go away when there is no count
    // at all.
    EXPECT_EQ(filterChipLabel(QStringLiteral("Worth fixing"), 3), QStringLiteral("Worth fixing (3)"));
    EXPECT_EQ(filterChipLabel(QStringLiteral("All"), 0), QStringLiteral("All (0)"));
    EXPECT_EQ(filterChipLabel(QStringLiteral("Ignored"), std::nullopt), QStringLiteral("Ignored"));
}

// Name and extension are cut from the path, so it needs a dot in its file name: section() returns
// the whole string when the separator is absent.
LibraryMediaItem homeItem(const QString& path, const QString& kind, std::optional<QDateTime> taken,
                          std::optional<QDateTime> added) {
    LibraryMediaItem item;
    item.filePath = path;
    item.fileName = path.section(QLatin1Char('/'), -1);
    item.extension = QLatin1Char('.') + path.section(QLatin1Char('.'), -1);
    item.mediaType = kind;
    item.dateTaken = std::move(taken);
    item.addedAt = std::move(added);
    return item;
}

// Reads the names in list order, so a comparison with the expected list checks the order as well
// as the choice of items.
QStringList shownNamesOf(const std::vector<LibraryMediaItem>& items) {
    QStringList names;
    for (const LibraryMediaItem& item : items) names << displayNameOrFileStem(item);
    return names;
}

TEST(LibraryDisplayHelpers, HomeMediaItemsAreFilteredSearchedAndSorted) {
    const QDateTime march(QDate(2021, 3, 9), QTime(12, 0));
    const QDateTime april(QDate(2021, 4, 2), QTime(12, 0));
    std::vector<LibraryMediaItem> items = {
        homeItem(QStringLiteral("/m/Photos/beach.jpg"), QStringLiteral("Image"), march, april),
        homeItem(QStringLiteral("/m/Photos/Zoo.png"), QStringLiteral("Image"), std::nullopt, march.addDays(5)),
        homeItem(QStringLiteral("/m/Photos/party.heic"), QStringLiteral("Image"), april, march),
        homeItem(QStringLiteral("/m/Clips/march.mp4"), QStringLiteral("HomeVideo"), march, std::nullopt),
    };
    // The title takes the place of the file name "party" in what is shown and in the name order,
    // with its outer spaces trimmed.
    items[2].title = QStringLiteral("  Aunt's party ");
    items[2].isMissing = true;
    items[1].album = QStringLiteral("Summer Trip");

    // The comparison is a plain "<", yet "beach" is expected before "Zoo". That works because the
    // sort key carries a name that already orders without regard to case.
    const HomeMediaOrder byName = [](const HomeMediaSortKey& a, const HomeMediaSortKey& b) { return a.name < b.name; };
    struct Case {
        HomeMediaFilter filter;
        QStringList shown;
    };
    // A filter is the media kind, whether to show missing items alone, and the search text. "TRIP"
    // finds Zoo through its album and ".HEIC" finds the party through its extension, both ignoring
    // case. For " 2021-03 " the party drops out although it was added in March, because its date
    // taken is in April and comes first.
    const std::vector<Case> cases = {
        {{QStringLiteral("Image"), false, QString()},
         {QStringLiteral("Aunt's party"), QStringLiteral("beach"), QStringLiteral("Zoo")}},
        {{QStringLiteral("Image"), true, QString()}, {QStringLiteral("Aunt's party")}},
        // The date taken, else the date added, as "YYYY-MM-DD".
        {{QStringLiteral("Image"), false, QStringLiteral(" 2021-03 ")},
         {QStringLiteral("beach"), QStringLiteral("Zoo")}},
        {{QStringLiteral("Image"), false, QStringLiteral("TRIP")}, {QStringLiteral("Zoo")}},
        {{QStringLiteral("Image"), false, QStringLiteral(".HEIC")}, {QStringLiteral("Aunt's party")}},
        {{QStringLiteral("HomeVideo"), false, QStringLiteral("march")}, {QStringLiteral("march")}},
        {{QStringLiteral("Music"), false, QString()}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownNamesOf(filterHomeMediaItems(items, c.filter, byName)), c.shown);

    // Zoo has no date taken and sorts by its date added, 14 March. That puts it between the party
    // (2 April) and beach (9 March).
    const HomeMediaOrder newestFirst = [](const HomeMediaSortKey& a, const HomeMediaSortKey& b) {
        return a.date > b.date;
    };
    EXPECT_EQ(shownNamesOf(filterHomeMediaItems(items, {QStringLiteral("Image"), false, QString()}, newestFirst)),
              (QStringList{QStringLiteral("Aunt's party"), QStringLiteral("Zoo"), QStringLiteral("beach")}));
}

TEST(LibraryDisplayHelpers, FoldedGroupsAreKeptPerKindAndGroupingAcrossRestarts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    {
        // This store lives in its own block, so it is gone before the second one opens the file
        // and what is read below comes from disk.
        SettingsStore settings(file);
        HomeMediaFolds folds(settings);
        EXPECT_EQ(foldKey(QStringLiteral("Image"), QStringLiteral("month")), QStringLiteral("Image/month"));
        folds.setFoldedGroups(QStringLiteral("Image"), QStringLiteral("month"),
                              {QStringLiteral("2021-03"), QStringLiteral("2021-04")});
        folds.setFoldedGroups(QStringLiteral("HomeVideo"), QStringLiteral("month"), {QStringLiteral("2020-01")});
        // Storing an empty set takes back the fold made one line earlier, and the reopened store
        // has to show none for this kind.
        folds.setFoldedGroups(QStringLiteral("HomeVideo"), QStringLiteral("month"), {});
        ASSERT_TRUE(settings.flush());
    }
    SettingsStore settings(file);
    HomeMediaFolds folds(settings);
    EXPECT_EQ(folds.foldedGroups(QStringLiteral("Image"), QStringLiteral("month")),
              (QSet<QString>{QStringLiteral("2021-03"), QStringLiteral("2021-04")}));
    EXPECT_TRUE(folds.foldedGroups(QStringLiteral("HomeVideo"), QStringLiteral("month")).isEmpty());
    // The same kind under another grouping has its own key, "Image/album", which was never set and
    // so reads as empty.
    EXPECT_TRUE(folds.foldedGroups(QStringLiteral("Image"), QStringLiteral("album")).isEmpty());
}

// Adds episode and movie rows by SQL with just the path, name and extension filled in. The
// extension is fixed to ".mkv", so the paths passed in should end with it.
class FolderItemsTest : public test::ScanTest {
protected:
    void addEpisode(const QString& path) {
        exec("INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, ?, '.mkv')",
             {path, path.section(QLatin1Char('/'), -1)});
    }
    void addMovie(const QString& path) {
        exec("INSERT INTO library_movies (file_path, file_name, extension) VALUES (?, ?, '.mkv')",
             {path, path.section(QLatin1Char('/'), -1)});
    }
    // Lists episodes before movies, and expected lists must follow that order. A failed query is
    // recorded as a test failure before the empty list is returned, so it cannot pass for an empty
    // folder.
    QStringList itemsIn(const QString& folder) {
        const auto items =
            database->run([folder](DbSession& session) { return libraryItemsInFolder(session, folder); });
        EXPECT_TRUE(items.has_value());
        QStringList paths;
        if (!items) return paths;
        for (const LibraryEpisode& episode : items->episodes) paths << episode.filePath;
        for (const LibraryMovie& movie : items->movies) paths << movie.filePath;
        return paths;
    }
};

TEST_F(FolderItemsTest, OnlyTheFolderItselfCountsNotItsSubFoldersOrNamesalike) {
    // The name holds "%" and "_", which are wildcards in an SQL LIKE pattern. The file lies in
    // /m/TV and must be listed there, but not under /m/TV/Show, whose path is a prefix of its own.
    addMovie(QStringLiteral("/m/TV/Show 100%_x.mkv"));
    addEpisode(QStringLiteral("/m/TV/Show/S01E01.mkv"));
    addEpisode(QStringLiteral("/m/TV/Show/Season 1/S01E02.mkv"));
    addEpisode(QStringLiteral("/m/TV/Show2/S01E01.mkv"));
    // Differs from the folder asked for in case alone, and counts as another folder.
    addEpisode(QStringLiteral("/m/TV/show/S01E03.mkv"));
    addMovie(QStringLiteral("/m/TV/Show/Film (2010).mkv"));
    addEpisode(QStringLiteral("/m/TV/Show/S01E04.mkv"));

    const QStringList expected = {QStringLiteral("/m/TV/Show/S01E01.mkv"), QStringLiteral("/m/TV/Show/S01E04.mkv"),
                                  QStringLiteral("/m/TV/Show/Film (2010).mkv")};
    EXPECT_EQ(itemsIn(QStringLiteral("/m/TV/Show")), expected);
    // Extra slashes at the end of the folder do not change the result.
    EXPECT_EQ(itemsIn(QStringLiteral("/m/TV/Show//")), expected);
    EXPECT_EQ(itemsIn(QStringLiteral("/m/TV")), QStringList{QStringLiteral("/m/TV/Show 100%_x.mkv")});
    EXPECT_TRUE(itemsIn(QStringLiteral("/m/TV/Empty")).isEmpty());
}

// Thousands of episodes in the sub-folders of a show do not hide the files
// that lie in the show's folder itself.
TEST_F(FolderItemsTest, RowsInSubFoldersDoNotCrowdOutTheFoldersOwn) {
    // The recursive query counts from 1 to kFolderItemsLimit + 1, one row more than the limit. If
    // the limit were applied before the sub-folder rows are left out, those rows could fill it and
    // Extra.mkv, added last, would be lost.
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO library_episodes (file_path, file_name, extension) "
        "SELECT '/m/TV/Show/Season 1/E' || i || '.mkv', 'E' || i || '.mkv', '.mkv' FROM n",
        {qint64{kFolderItemsLimit + 1}});
    addEpisode(QStringLiteral("/m/TV/Show/Extra.mkv"));
    EXPECT_EQ(itemsIn(QStringLiteral("/m/TV/Show")), QStringList{QStringLiteral("/m/TV/Show/Extra.mkv")});
}

}  // namespace
