/*
 * Checks the list of files behind a dashboard figure, from building its rows to browsing them.
 * Episodes and films become rows of one kind, the folder tree is counted from those rows, and the
 * list state combines a chosen folder, a search text and a sort column to decide which rows show.
 * The tree and state tests mostly make their rows with the real row builder from a bare path, so
 * the splitting of paths is exercised there too. Clicks act on the state one after another, so
 * their order within a test matters.
 */
#include "app/views/dashboard/drilldown/drill_down_list_state.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace vlx {
namespace {

using vlx::test::texts;

// Goes through the row builder as a film, so the folder is worked out as it is for real rows. The
// name is what follows the last slash of either kind: "/m/AC\DC/x.mkv" gives "x.mkv". A file name
// that itself holds a backslash would be cut short here.
DrillDownRow fileIn(const QString& filePath) {
    DashboardFilm film;
    film.setFilePath(filePath);
    film.fileName = filePath.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    return buildDrillDownRows({}, {film}).front();
}

// Keeps the order of the rows, so comparing the result also checks the sorting.
QStringList names(const std::vector<const DrillDownRow*>& files) {
    QStringList out;
    for (const DrillDownRow* row : files) out << row->fileName;
    return out;
}

// The result points into tree and is good only while that vector lives unchanged. A null result
// means that no line has the path, which some tests expect.
const FolderTreeRow* lineAt(const std::vector<FolderTreeRow>& tree, const QString& path) {
    for (const FolderTreeRow& line : tree)
        if (line.path == path) return &line;
    return nullptr;
}

TEST(DrillDownRows, EpisodesThenFilmsWithTheirCellTexts) {
    DashboardEpisode episode;
    episode.setFilePath(QStringLiteral("D:\\TV\\Show\\a.mkv"));
    episode.fileName = QStringLiteral("a.mkv");
    episode.showName = QStringLiteral("Show");
    episode.season = 1;
    episode.episode = 5;
    episode.videoCodec = QStringLiteral("hevc");
    // Has neither season nor episode number, to show what the cell holds without them.
    DashboardEpisode bare;
    bare.setFilePath(QStringLiteral("/m/TV/b.mkv"));
    bare.fileName = QStringLiteral("b.mkv");
    DashboardFilm film;
    film.setFilePath(QStringLiteral("/m/Films/c.mkv"));
    film.fileName = QStringLiteral("c.mkv");
    film.title = QStringLiteral("Film");
    film.fileSize = 42;

    const auto rows = buildDrillDownRows({episode, bare}, {film});

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].folder, QStringLiteral("D:\\TV\\Show"));
    // Both numbers are padded to two digits: season 1, episode 5 gives S01E05.
    EXPECT_EQ(rows[0].seasonEpisode, QStringLiteral("S01E05"));
    EXPECT_EQ(rows[0].codec, QStringLiteral("hevc"));
    // An episode without numbers still gets a text, with zeros for both, while the film below gets
    // an empty one.
    EXPECT_EQ(rows[1].seasonEpisode, QStringLiteral("S00E00"));
    EXPECT_EQ(rows[1].folder, QStringLiteral("/m/TV"));
    // A film's title goes into the show name column, so one column serves both kinds.
    EXPECT_EQ(rows[2].showName, QStringLiteral("Film"));
    EXPECT_TRUE(rows[2].seasonEpisode.isEmpty());
    EXPECT_FALSE(rows[2].season.has_value());
    EXPECT_EQ(rows[2].fileSize, 42);
}

TEST(DrillDownRows, RequestKeepsOnlyRowsItsPredicatesPass) {
    DrillDownRequest request;
    request.label = QStringLiteral("HDR");
    DashboardEpisode kept;
    kept.setFilePath(QStringLiteral("/m/a.mkv"));
    kept.fileName = QStringLiteral("a.mkv");
    kept.isHdr = true;
    // A copy, so it keeps the path /m/a.mkv. The rows are told apart by fileName, which is taken
    // from the record and not from the path.
    DashboardEpisode dropped = kept;
    dropped.fileName = QStringLiteral("b.mkv");
    dropped.isHdr = false;
    DashboardFilm film;
    film.fileName = QStringLiteral("c.mkv");
    request.episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector{kept, dropped});
    request.films = std::make_shared<const std::vector<DashboardFilm>>(std::vector{film});
    // Films get no predicate, and the film is expected to pass without one.
    request.keepEpisode = [](const DashboardEpisode& e) { return e.isHdr; };

    const auto rows = drillDownRowsFor(request);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fileName, QStringLiteral("a.mkv"));
    EXPECT_EQ(rows[1].fileName, QStringLiteral("c.mkv"));
    // The count comes from the caller, not from the request, and the word stays "files" for one.
    EXPECT_EQ(drillDownTitle(request.label, 1), QStringLiteral("HDR (1 files)"));
}

TEST(DrillDownRows, FolderOfPathFollowsThePathsOwnStyle) {
    // A drive letter or a leading double backslash makes the backslash a separator. In a path that
    // starts with "/" it is an ordinary character, so "/m/Odd\name.mkv" lies in "/m". A file
    // directly in the root keeps the root's separator: "D:\a.mkv" gives "D:\" and not "D:".
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("D:\\TV\\Show\\a.mkv"), QStringLiteral("D:\\TV\\Show")},
        {QStringLiteral("D:\\a.mkv"), QStringLiteral("D:\\")},
        {QStringLiteral("D:/TV/a.mkv"), QStringLiteral("D:/TV")},
        {QStringLiteral("/m/AC\\DC/x.mkv"), QStringLiteral("/m/AC\\DC")},
        {QStringLiteral("/m/Odd\\name.mkv"), QStringLiteral("/m")},
        {QStringLiteral("/a.mkv"), QStringLiteral("/")},
        {QStringLiteral("\\\\nas\\share\\a.mkv"), QStringLiteral("\\\\nas\\share")},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(drillDownFolderOf(path), folder) << path.toStdString();
}

TEST(DrillDownRows, SizeAndDateTexts) {
    // A size moves to the next unit only once it is past the limit: 1048576 bytes are still 1024
    // KB, and one byte more makes 1 MB. Gigabytes carry one decimal, so 1610612736 / 1073741824
    // gives 1.5 GB.
    const std::vector<std::pair<qint64, QString>> sizes = {
        {0, QStringLiteral("0 KB")},
        {1048576, QStringLiteral("1024 KB")},
        {1048577, QStringLiteral("1 MB")},
        {1073741824, QStringLiteral("1024 MB")},
        {1073741825, QStringLiteral("1.0 GB")},
        {1610612736, QStringLiteral("1.5 GB")},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(formatDrillDownSize(bytes), text) << bytes;
    EXPECT_EQ(formatDrillDownDate(std::nullopt), QString());
    EXPECT_EQ(formatDrillDownDate(QDateTime(QDate(2024, 3, 7), QTime(23, 10))), QStringLiteral("2024-03-07"));
}

TEST(DrillDownFolderTree, CountsEveryRowInEachFolderAboveIt) {
    std::vector<DrillDownRow> rows;
    // Two files lie directly in TV and three lie two levels deeper, so the counts must differ
    // along the branch.
    for (int i = 0; i < 2; ++i) rows.push_back(fileIn(QStringLiteral("D:\\TV\\%1.mkv").arg(i)));
    for (int i = 0; i < 3; ++i) rows.push_back(fileIn(QStringLiteral("D:\\TV\\Show\\Season 1\\%1.mkv").arg(i)));

    const auto tree = buildFolderTree(rows);

    // Label, path, depth and count, with each parent before its child. D: and TV count 2 + 3 = 5,
    // Show and Season 1 count 3. The drive's line has the path "D:", without the backslash that
    // drillDownFolderOf leaves on a drive root.
    const std::vector<std::tuple<QString, QString, int, qint64>> expected = {
        {QStringLiteral("D:"), QStringLiteral("D:"), 0, 5},
        {QStringLiteral("TV"), QStringLiteral("D:\\TV"), 1, 5},
        {QStringLiteral("Show"), QStringLiteral("D:\\TV\\Show"), 2, 3},
        {QStringLiteral("Season 1"), QStringLiteral("D:\\TV\\Show\\Season 1"), 3, 3},
    };
    // Stops the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(tree.size(), expected.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].label, std::get<0>(expected[i]));
        EXPECT_EQ(tree[i].path, std::get<1>(expected[i]));
        EXPECT_EQ(tree[i].depth, std::get<2>(expected[i]));
        EXPECT_EQ(tree[i].count, std::get<3>(expected[i]));
    }
    EXPECT_FALSE(tree.back().hasChildren);
    // Closed, only the drive shows.
    const auto shown = visibleFolderLines(tree, {});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].path, QStringLiteral("D:"));
}

// Selecting each folder lists exactly the files at or beneath it, whatever
// the path style: "\" is part of a POSIX name, and "Show 2" is no sub-folder
// of "Show".
TEST(DrillDownFolderTree, SelectingEachFolderListsItsFiles) {
    DrillDownListState state({fileIn(QStringLiteral("/m/AC\\DC/x.mkv")), fileIn(QStringLiteral("/m/TV/Show/a.mkv")),
                              fileIn(QStringLiteral("/m/TV/Show/S1/b.mkv")),
                              fileIn(QStringLiteral("/m/TV/Show 2/c.mkv")),
                              fileIn(QStringLiteral("D:\\TV\\Show\\Season 1\\a.mkv"))});
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("/m"), texts({"x.mkv", "a.mkv", "b.mkv", "c.mkv"})},
        {QStringLiteral("/m/AC\\DC"), texts({"x.mkv"})},
        {QStringLiteral("/m/TV"), texts({"a.mkv", "b.mkv", "c.mkv"})},
        {QStringLiteral("/m/TV/Show"), texts({"a.mkv", "b.mkv"})},
        {QStringLiteral("/m/TV/Show/S1"), texts({"b.mkv"})},
        {QStringLiteral("/m/TV/Show 2"), texts({"c.mkv"})},
        {QStringLiteral("D:"), texts({"a.mkv"})},
        {QStringLiteral("D:\\TV\\Show"), texts({"a.mkv"})},
        {QStringLiteral("D:\\TV\\Show\\Season 1"), texts({"a.mkv"})},
    };
    for (const auto& [path, files] : cases) {
        // Looks in the whole tree and not in the lines on show, so a folder can be clicked while
        // its parents are closed.
        const FolderTreeRow* line = lineAt(state.folderTree(), path);
        ASSERT_NE(line, nullptr) << path.toStdString();
        // Each click replaces the choice before it. No folder comes twice in a row, so no click
        // closes the selected one.
        state.clickFolder(*line);
        QStringList listed = names(state.visibleFiles());
        QStringList want = files;
        // Both sides are sorted because this test is about which files are listed, not their
        // order.
        listed.sort();
        want.sort();
        EXPECT_EQ(listed, want) << path.toStdString();
        // The number shown beside a folder must agree with what selecting it lists. It is read
        // after the click, so the tree line has to outlive the click.
        EXPECT_EQ(line->count, files.size()) << path.toStdString();
    }
    // Splitting "AC\DC" at the backslash would have made this folder.
    EXPECT_EQ(lineAt(state.folderTree(), QStringLiteral("/m/AC")), nullptr);
}

TEST(DrillDownFolderTree, ClosingAFolderHidesOnlyItsOwnSubfolders) {
    DrillDownListState state(
        {fileIn(QStringLiteral("/m/TV/Show/S1/a.mkv")), fileIn(QStringLiteral("/m/TV/Show 2/S1/b.mkv"))});
    // Each click selects a folder and opens it. Show comes last so that it is the selected one
    // when the next click closes it.
    for (const QString& path :
         {QStringLiteral("/m"), QStringLiteral("/m/TV"), QStringLiteral("/m/TV/Show 2"), QStringLiteral("/m/TV/Show")})
        state.clickFolder(*lineAt(state.folderTree(), path));
    ASSERT_TRUE(state.isExpanded(QStringLiteral("/m/TV/Show")));

    // Clicking the selected, open folder keeps it selected and closes it.
    state.clickFolder(*lineAt(state.folderTree(), QStringLiteral("/m/TV/Show")));

    EXPECT_EQ(state.selectedFolder(), QStringLiteral("/m/TV/Show"));
    QStringList shown;
    for (const FolderTreeRow& line : state.folderLines()) shown << line.path;
    // S1 under Show is gone, but the S1 under "Show 2" stays, although its path also begins with
    // the text "/m/TV/Show".
    EXPECT_EQ(shown, texts({"/m", "/m/TV", "/m/TV/Show", "/m/TV/Show 2", "/m/TV/Show 2/S1"}));
    // A folder above the selected one is on its path, while a neighbour beside it is not.
    EXPECT_TRUE(state.isOnSelectedPath(QStringLiteral("/m/TV")));
    EXPECT_FALSE(state.isOnSelectedPath(QStringLiteral("/m/TV/Show 2")));
}

TEST(DrillDownList, SearchNarrowsFilesAndTreeButKeepsTheFolderChoice) {
    DrillDownRow show = fileIn(QStringLiteral("/m/TV/Show/a.mkv"));
    // Set after the row is built, because fileIn makes films without a title.
    show.showName = QStringLiteral("Nature Hour");
    DrillDownListState state(
        {show, fileIn(QStringLiteral("/m/Films/Big.mkv")), fileIn(QStringLiteral("/m/Films/x.mkv"))});
    state.clickFolder(*lineAt(state.folderTree(), QStringLiteral("/m/Films")));

    // The search ignores case and works together with the chosen folder. The tree is rebuilt from
    // the matches, so TV, which holds none, drops out.
    state.setQuery(QStringLiteral("BIG"));
    EXPECT_EQ(names(state.visibleFiles()), texts({"Big.mkv"}));
    EXPECT_EQ(lineAt(state.folderTree(), QStringLiteral("/m/TV")), nullptr);

    // With Films still chosen, the show's file would stay hidden whatever the search text.
    state.clearFolder();
    state.setQuery(QStringLiteral("nature"));  // by show name
    EXPECT_EQ(names(state.visibleFiles()), texts({"a.mkv"}));
    state.setQuery(QStringLiteral("films"));  // by folder
    EXPECT_EQ(state.visibleFiles().size(), 2u);

    state.clickFolder(*lineAt(state.folderTree(), QStringLiteral("/m/Films")));
    // Nothing matches, so even the chosen folder has no line left in the tree. The choice must
    // survive that, or clearing the search would not bring the user back to it.
    state.setQuery(QStringLiteral("nothing like it"));
    EXPECT_TRUE(state.visibleFiles().empty());
    EXPECT_TRUE(state.folderTree().empty());
    EXPECT_EQ(state.selectedFolder(), QStringLiteral("/m/Films"));
}

TEST(DrillDownList, HeaderClicksSortAndFlip) {
    DrillDownRow small = fileIn(QStringLiteral("/m/b.mkv"));
    small.fileSize = 10;
    small.addedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    DrillDownRow large = fileIn(QStringLiteral("/m/A.mkv"));
    large.fileSize = 30;
    large.addedAt = QDateTime(QDate(2010, 1, 1), QTime(0, 0));
    DrillDownRow undated = fileIn(QStringLiteral("/m/c.mkv"));
    undated.fileSize = 20;
    DrillDownListState state({small, large, undated});

    EXPECT_EQ(names(state.visibleFiles()), texts({"A.mkv", "b.mkv", "c.mkv"}));  // name, ignoring case
    state.clickHeader(DrillDownSortColumn::Size);
    // The second click on the same column flips the order to descending, which gives 30, 20, 10.
    state.clickHeader(DrillDownSortColumn::Size);
    EXPECT_FALSE(state.sortAscending());
    EXPECT_EQ(names(state.visibleFiles()), texts({"A.mkv", "c.mkv", "b.mkv"}));
    // A new column starts ascending, even though the last one was left descending.
    state.clickHeader(DrillDownSortColumn::Date);
    EXPECT_TRUE(state.sortAscending());
    // Without a date a file counts as added on 1 January 2000.
    EXPECT_EQ(names(state.visibleFiles()), texts({"c.mkv", "A.mkv", "b.mkv"}));
}

TEST(DrillDownList, FilmsSortWithSeasonZeroEpisodeZero) {
    DashboardEpisode special;
    special.setFilePath(QStringLiteral("/m/s.mkv"));
    special.fileName = QStringLiteral("s.mkv");
    special.season = 0;
    special.episode = 0;
    // Copied from the special, path included, so just the name and the numbers differ.
    DashboardEpisode first = special;
    first.fileName = QStringLiteral("e.mkv");
    first.season = 1;
    first.episode = 1;
    DashboardFilm film;
    film.setFilePath(QStringLiteral("/m/f.mkv"));
    film.fileName = QStringLiteral("f.mkv");
    // S01E01 goes in first, so the sort has to move it. By name the film would stand before the
    // special, so the expected result also shows that ties follow the order the rows came in, not
    // the name order shown before the click.
    DrillDownListState state(buildDrillDownRows({first, special}, {film}));

    state.clickHeader(DrillDownSortColumn::SeasonEpisode);
    // Equal rows keep their order: the special, then the film, then S01E01.
    EXPECT_EQ(names(state.visibleFiles()), texts({"s.mkv", "f.mkv", "e.mkv"}));
}

}  // namespace
}  // namespace vlx
