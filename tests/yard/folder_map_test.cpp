// The folder map: library folders under their roots with file counts, name
// issues and damaged files, built from a real database over a temporary tree,
// and the rows and lines the map shows.
#include "app/yard/folder_map/folder_map.h"
#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/naming/compliance/compliance_result.h"
#include "app/yard/folder_map/folder_map_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/track_record/library_file_rows.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The file name is the text after the last slash, so /tv/Show/../Show/c.mkv still gives c.mkv. The
// path itself is kept as written, not normalised, which the ignore cases below depend on.
NamingDeviation deviation(const QString& path, const QString& expected = u"Expected.mkv"_s) {
    return {path, path.section(u'/', -1), expected, false, u"episode"_s, 1};
}

// Each test gets its own temporary folder with the database in appdata and the library tree in lib
// beside it, so the database's files never mix with the library's. Roots are rows only, while
// addFile makes both a file and its row.
class FolderMapTest : public ::testing::Test {
protected:
    // The data folder has to exist before the database is opened in it. The library's top is only
    // named here; nothing creates it until a file is written.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        database = test::openTestDatabase(appData);
        top = dir.filePath(u"lib"_s);
    }
    // Runs before the members are destroyed, so the database is closed while its temporary folder
    // still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Saves just the database row and makes no folder on disk. The order of the calls matters to a
    // test that compares roots by position, because the map lists them in the order they were
    // stored.
    void addRoot(const QString& relative) {
        LibraryRoot row;
        row.path = top + u'/' + relative;
        row.type = StoredRootKind::fromText(u"Media"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, row).has_value());
    }
    // A file on disk with its library row.
    QString addFile(const QString& relative, bool isEpisode = true, const QString& status = u"OK"_s,
                    std::optional<QString> detail = {}) {
        const QString path = test::writeFile(top, relative, "video");
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns the path.
        EXPECT_TRUE(test::addLibraryFileRow(*database, path, isEpisode, status, std::move(detail)));
        return path;
    }

    // Declared before the database, so it is destroyed after this fixture's hold on the database
    // has gone.
    QTemporaryDir dir;
    QString appData;
    QString top;
    std::shared_ptr<LibraryDatabase> database;
};

// Covers three rules at once: a file belongs to the deepest root above it, a folder counts the
// files directly in it and not those further down, and a root without folders to show is left out,
// as films' neighbour "empty" is.
TEST_F(FolderMapTest, FoldersGroupUnderTheirInnermostRootWithCountsPerExactFolder) {
    addRoot(u"tv"_s);
    addRoot(u"tv/kids"_s);
    addRoot(u"films"_s);
    addRoot(u"empty"_s);
    addFile(u"tv/Show A/Season 01/a1.mkv"_s);
    addFile(u"tv/Show A/Season 01/a2.mkv"_s, true, u"HashMismatch"_s);
    // Counts as a file but not as damage: Season 01 ends up with 3 files and 1 damaged, the one
    // being a2.
    addFile(u"tv/Show A/Season 01/a3.mkv"_s, true, u"Unknown"_s);
    addFile(u"tv/show a/Season 01/b1.mkv"_s);  // another folder: letter case counts here
    // A file directly in a root gives a folder row for the root itself, with an empty relative
    // path.
    addFile(u"tv/top.mkv"_s, true, u"StructuralError"_s);
    addFile(u"tv/kids/Cartoon/c1.mkv"_s, true, u"FileNotFound"_s);
    addFile(u"films/Heat (1995)/Heat.mkv"_s, false);
    addFile(u"films/heat (1995)/Other.mkv"_s, false, u"Unreadable"_s);  // a status that names no damage
    const QString outside = addFile(u"elsewhere/loose.mkv"_s, false);
    // Name issues are handed in, not read from the database, so they can name a file the library
    // no longer has. The third one has no row and still yields its folder, with 0 files, 0 damaged
    // and 1 issue.
    const std::vector<NamingDeviation> issues = {deviation(top + u"/tv/Show A/Season 01/a1.mkv"_s),
                                                 deviation(top + u"/tv/Show A/Season 01/a3.mkv"_s),
                                                 deviation(top + u"/tv/Renamed Away/gone.mkv"_s)};

    const auto map = loadFolderMap(*database, issues);
    ASSERT_TRUE(map.has_value()) << map.error().message.toStdString();

    struct Expected {
        std::optional<QString> root;
        std::vector<FolderMapFolder> folders;
    };
    // The numbers are files, damaged files and name issues. Folders are compared by position and
    // sorted with letter case counting, so capitals come first: "Renamed Away", "Show A", then
    // "show a". The file outside the roots forms a last group without a root path, where the
    // relative path is the full folder path.
    const std::vector<Expected> expected = {
        {top + u"/tv"_s,
         {{top + u"/tv"_s, u""_s, 1, 1, 0},
          {top + u"/tv/Renamed Away"_s, u"Renamed Away"_s, 0, 0, 1},
          {top + u"/tv/Show A/Season 01"_s, u"Show A/Season 01"_s, 3, 1, 2},
          {top + u"/tv/show a/Season 01"_s, u"show a/Season 01"_s, 1, 0, 0}}},
        {top + u"/tv/kids"_s, {{top + u"/tv/kids/Cartoon"_s, u"Cartoon"_s, 1, 1, 0}}},
        {top + u"/films"_s,
         {{top + u"/films/Heat (1995)"_s, u"Heat (1995)"_s, 1, 0, 0},
          {top + u"/films/heat (1995)"_s, u"heat (1995)"_s, 1, 0, 0}}},
        {std::nullopt, {{parentFolderOf(outside), parentFolderOf(outside), 1, 0, 0}}},
    };
    // The sizes are asserted before the loops, here and for the folders below, since indexing past
    // the end of a shorter vector would be undefined behaviour.
    ASSERT_EQ(map->roots.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
        EXPECT_EQ(map->roots[j].rootPath, expected[j].root) << j;
        ASSERT_EQ(map->roots[j].folders.size(), expected[j].folders.size()) << j;
        for (std::size_t i = 0; i < expected[j].folders.size(); ++i) {
            const FolderMapFolder& got = map->roots[j].folders[i];
            const FolderMapFolder& want = expected[j].folders[i];
            EXPECT_EQ(got.path, want.path);
            EXPECT_EQ(got.relativePath, want.relativePath) << got.path.toStdString();
            EXPECT_EQ(got.files, want.files) << got.path.toStdString();
            EXPECT_EQ(got.damaged, want.damaged) << got.path.toStdString();
            EXPECT_EQ(got.nameIssues, want.nameIssues) << got.path.toStdString();
        }
    }
    EXPECT_EQ(map->totalNameIssues, 3);
    // Two below tv (a2 and top.mkv) and one below tv/kids (c1). The Unknown and Unreadable files
    // add nothing.
    EXPECT_EQ(map->totalDamaged, 3);
    EXPECT_EQ(map->roots[0].nameIssueSum(), 3);
    // A root's sum leaves out the roots nested in it: the damaged file below tv/kids counts there
    // and not here, although its path also begins with tv.
    EXPECT_EQ(map->roots[0].damagedSum(), 2);
}

// A stored root alone is not enough to appear in the map; it needs at least one folder with a file
// or an issue. An empty map is still a success, not an error.
TEST_F(FolderMapTest, AFreshLibraryHasNoFolders) {
    addRoot(u"tv"_s);
    const auto map = loadFolderMap(*database, {});
    ASSERT_TRUE(map.has_value());
    EXPECT_TRUE(map->roots.empty());
    EXPECT_EQ(folderMapSummary(&*map), u"0 name issues · 0 damaged files"_s);
}

// Four rows, of which two are damage: Unreadable with a timeout and OK are left out. The files
// need no name issue and no root to be listed, since this query looks at the rows alone.
TEST_F(FolderMapTest, DamagedFilesAreTheUnreadableRowsThatNameDamage) {
    const QString broken = addFile(u"tv/Show/broken.mkv"_s, true, u"StructuralError"_s, u"  no video stream "_s);
    const QString changed = addFile(u"films/changed.mkv"_s, false, u"HashMismatch"_s);
    addFile(u"tv/Show/slow.mkv"_s, true, u"Unreadable"_s, u"timeout"_s);
    addFile(u"tv/Show/fine.mkv"_s);

    const auto damaged = loadDamagedFiles(*database);
    ASSERT_TRUE(damaged.has_value());
    // The detail comes back with its spaces, because trimming is left to the code that makes the
    // display lines. The order is not that of the paths: the file below films comes second.
    const std::vector<DamagedFile> expected = {
        {broken, u"broken.mkv"_s, u"StructuralError"_s, u"  no video stream "_s},
        {changed, u"changed.mkv"_s, u"HashMismatch"_s, QString()},
    };
    EXPECT_EQ(*damaged, expected);
}

// Where a folder goes among roots that a tree of folders cannot show.
TEST(FolderMapGrouping, RootsHoldOnlyTheFoldersBelowThemInTheirStoredOrder) {
    // Folder keys come in with a slash at the end and leave without it, so /media2/x/ is expected
    // as /media2/x. No database is needed, as the grouping works on the counts and root paths it
    // is given.
    struct Case {
        const char* name;
        std::vector<FolderFileCount> counts;
        QStringList roots;
        std::vector<std::pair<std::optional<QString>, QStringList>> expected;  // root, relative paths
    };
    // The first case fails if a root is matched as bare text, since /media2 begins with /media. In
    // the second, /b stays ahead of /a because that is the stored order, and the empty root must
    // not catch /elsewhere. In the third, the root already ends in its slash, so adding another
    // would match nothing; /srv/a/ becomes srv/a.
    const Case cases[] = {
        {"a name that merely begins like the root is outside it",
         {{u"/media2/x/"_s, 1, 0}},
         {u"/media"_s},
         {{std::nullopt, {u"/media2/x"_s}}}},
        {"roots in their stored order, outside folders last, an empty root path holds nothing",
         {{u"/b/x/"_s, 1, 0}, {u"/a/y/"_s, 1, 0}, {u"/elsewhere/"_s, 1, 1}},
         {QString(), u"/b/"_s, u"/a"_s},
         {{u"/b"_s, {u"x"_s}}, {u"/a"_s, {u"y"_s}}, {std::nullopt, {u"/elsewhere"_s}}}},
        {"the file system's root holds everything",
         {{u"/"_s, 1, 0}, {u"/srv/a/"_s, 2, 0}},
         {u"/"_s},
         {{u"/"_s, {QString(), u"srv/a"_s}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderMap map = buildFolderMap(c.counts, {}, c.roots);
        ASSERT_EQ(map.roots.size(), c.expected.size());
        for (std::size_t j = 0; j < c.expected.size(); ++j) {
            EXPECT_EQ(map.roots[j].rootPath, c.expected[j].first) << j;
            QStringList relative;
            for (const FolderMapFolder& folder : map.roots[j].folders) relative << folder.relativePath;
            EXPECT_EQ(relative, c.expected[j].second) << j;
        }
    }
}

// The two functions split the same deviations: each case's kept and hidden lists together make up
// the whole result, and with no result both are empty whatever is ignored.
TEST(CurrentNameIssues, LeaveOutIgnoredFilesByTheirExactPathAndTheIgnoredOnesAreTheRest) {
    ComplianceResult result;
    // The third path holds a detour through "..", so it matches the key of /tv/Show/c.mkv only if
    // the deviation's path is normalised before the lookup.
    result.deviations = {deviation(u"/tv/Show/a.mkv"_s), deviation(u"/tv/Show/b.mkv"_s),
                         deviation(u"/tv/Show/../Show/c.mkv"_s)};
    struct Case {
        const char* what;
        const ComplianceResult* result;
        QSet<QString> ignored;
        QStringList kept;
        QStringList hidden;
    };
    const Case cases[] = {
        {"no check yet", nullptr, {u"/tv/Show/a.mkv"_s}, {}, {}},
        {"nothing ignored", &result, {}, {u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s}, {}},
        {"one ignored",
         &result,
         {FileNameIgnoreStore::pathKey(u"/tv/Show/a.mkv"_s)},
         {u"b.mkv"_s, u"c.mkv"_s},
         {u"a.mkv"_s}},
        {"ignored after normalising",
         &result,
         {FileNameIgnoreStore::pathKey(u"/tv/Show/c.mkv"_s)},
         {u"a.mkv"_s, u"b.mkv"_s},
         {u"c.mkv"_s}},
        {"other letter case is another file",
         &result,
         {FileNameIgnoreStore::pathKey(u"/tv/show/A.mkv"_s)},
         {u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s},
         {}},
    };
    const auto names = [](const std::vector<NamingDeviation>& issues) {
        QStringList list;
        for (const NamingDeviation& issue : issues) list << issue.currentFileName;
        return list;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(currentNameIssues(c.result, c.ignored)), c.kept) << c.what;
        EXPECT_EQ(names(ignoredNameIssues(c.result, c.ignored)), c.hidden) << c.what;
    }
}

// A has one name issue, C has two damaged files, and B and D are clean. The map thus has one root
// with something to show and one with nothing.
FolderMap twoRootMap() {
    FolderMap map;
    map.roots.push_back(
        {u"/tv"_s, {{u"/tv/A"_s, u"A"_s, 2, 0, 1}, {u"/tv/B"_s, u"B"_s, 4, 0, 0}, {u"/tv/C"_s, u"C"_s, 1, 2, 0}}});
    map.roots.push_back({u"/films"_s, {{u"/films/D"_s, u"D"_s, 3, 0, 0}}});
    return map;
}

TEST(FolderMapRows, ListFoldersByIssuesFoldsAndOpenedDetails) {
    using K = FolderMapRowKind;
    // A screen state holds, in order, whether only folders with issues are shown, the indexes of
    // the folded roots and the paths of the opened folders. The empty state shows issues only.
    struct Case {
        const char* what;
        FolderMapScreenState state;
        std::vector<FolderMapRow> rows;
    };
    // A row is its kind, root index, folder index (-1 on a root's row) and, for a root, the number
    // of folders it lists. Indexes point into the map, not the filtered list: with B left out, C
    // keeps index 2 while the root's number falls from 3 to 2. Folding hides the folder rows but
    // leaves that number at 3.
    const Case cases[] = {
        {"issues only: clean folders and clean roots are left out",
         {},
         {{K::Root, 0, -1, 2}, {K::Folder, 0, 0, 0}, {K::Folder, 0, 2, 0}}},
        {"every folder",
         {false, {}, {}},
         {{K::Root, 0, -1, 3},
          {K::Folder, 0, 0, 0},
          {K::Folder, 0, 1, 0},
          {K::Folder, 0, 2, 0},
          {K::Root, 1, -1, 1},
          {K::Folder, 1, 0, 0}}},
        {"a folded root keeps only its own row",
         {false, {0}, {}},
         {{K::Root, 0, -1, 3}, {K::Root, 1, -1, 1}, {K::Folder, 1, 0, 0}}},
        {"opened folders with issues get their detail; a clean one does not",
         {false, {1}, {u"/tv/C"_s, u"/tv/B"_s}},
         {{K::Root, 0, -1, 3},
          {K::Folder, 0, 0, 0},
          {K::Folder, 0, 1, 0},
          {K::Folder, 0, 2, 0},
          {K::Detail, 0, 2, 0},
          {K::Root, 1, -1, 1}}},
    };
    const FolderMap map = twoRootMap();
    for (const Case& c : cases) EXPECT_EQ(folderMapRows(map, c.state), c.rows) << c.what;
}

// With the filter off, the same map gives two rows, the root and its folder, so it is the filter
// that empties the list.
TEST(FolderMapRows, AMapWhereEveryFolderIsCleanShowsNoRowWithIssuesOnly) {
    FolderMap map;
    map.roots.push_back({u"/tv"_s, {{u"/tv/A"_s, u"A"_s, 2, 0, 0}}});
    EXPECT_TRUE(folderMapRows(map, {}).empty());
    EXPECT_EQ(folderMapRows(map, {false, {}, {}}).size(), 2u);
}

TEST(FolderDetailLines, ShowTwentyOfEachAndSayHowManyMore) {
    std::vector<NamingDeviation> issues;
    for (int i = 0; i < 25; ++i) issues.push_back(deviation(u"/tv/A/e%1.mkv"_s.arg(i), u"E%1.mkv"_s.arg(i)));
    // Neither of these two belongs to /tv/A: one lies in a subfolder and the other in a folder
    // with different letter case. If either were counted, more than 5 would be left over.
    issues.push_back(deviation(u"/tv/A/sub/elsewhere.mkv"_s));
    issues.push_back(deviation(u"/tv/a/other case.mkv"_s));
    std::vector<DamagedFile> damaged;
    for (int i = 0; i < 30; ++i)
        damaged.push_back({u"/tv/A/d%1.mkv"_s.arg(i), u"d%1.mkv"_s.arg(i), u"HashMismatch"_s, {}});
    // Only this entry has a detail, so it shows the detail, trimmed, while the others fall back to
    // their status.
    damaged.front() = {u"/tv/A/d0.mkv"_s, u"d0.mkv"_s, u"StructuralError"_s, u"  no video stream  "_s};

    // The remainder of damaged files comes from the folder's own count, not the list passed in:
    // 700 - 20 = 680, although only 30 entries are given. For names, 25 - 20 = 5.
    const FolderDetailLines lines = folderDetailLines({u"/tv/A"_s, u"A"_s, 730, 700, 25}, issues, damaged);
    ASSERT_EQ(lines.nameLines.size(), 20);
    EXPECT_EQ(lines.nameLines.front(), u"e0.mkv  →  E0.mkv"_s);
    EXPECT_EQ(lines.moreNames, u"and 5 more in Naming"_s);
    ASSERT_EQ(lines.damagedLines.size(), 20);
    EXPECT_EQ(lines.damagedLines[0], u"d0.mkv: no video stream"_s);
    EXPECT_EQ(lines.damagedLines[1], u"d1.mkv: HashMismatch"_s);
    EXPECT_EQ(lines.moreDamaged, u"and 680 more in File integrity"_s);

    // The same lists serve another folder, which picks out its single issue. With nothing beyond
    // the limit, the "more" texts stay unset rather than saying 0.
    const FolderDetailLines namesOnly = folderDetailLines({u"/tv/A/sub"_s, u"A/sub"_s, 1, 0, 1}, issues, damaged);
    EXPECT_EQ(namesOnly.nameLines, QStringList{u"elsewhere.mkv  →  Expected.mkv"_s});
    EXPECT_FALSE(namesOnly.moreNames);
    EXPECT_TRUE(namesOnly.damagedLines.isEmpty());
    EXPECT_FALSE(namesOnly.moreDamaged);
}

// A null map means it is still being read. Only a count of exactly 1 takes the singular, so 0
// reads "0 damaged files".
TEST(FolderMapTexts, SummaryAndTitles) {
    FolderMap one;
    one.totalNameIssues = 1;
    one.totalDamaged = 1;
    FolderMap many;
    many.totalNameIssues = 12;
    many.totalDamaged = 0;
    EXPECT_EQ(folderMapSummary(nullptr), u"Reading the library…"_s);
    EXPECT_EQ(folderMapSummary(&one), u"1 name issue · 1 damaged file"_s);
    EXPECT_EQ(folderMapSummary(&many), u"12 name issues · 0 damaged files"_s);
    EXPECT_EQ(folderRowTitle({u"/tv"_s, u""_s, 1, 0, 0}), u"(top of this folder)"_s);
    EXPECT_EQ(folderRowTitle({u"/tv/A"_s, u"A"_s, 1, 0, 0}), u"A"_s);
    EXPECT_EQ(rootRowTitle({std::nullopt, {}}), u"Outside your library folders"_s);
}

// A file at the top keeps the slash as its folder, and a name without a slash has no folder at
// all. A backslash is an ordinary character in a name and does not split the path.
TEST(ParentFolderOf, TakesTheTextBeforeTheLastSlash) {
    EXPECT_EQ(parentFolderOf(u"/tv/Show/a.mkv"_s), u"/tv/Show"_s);
    EXPECT_EQ(parentFolderOf(u"/a.mkv"_s), u"/"_s);
    EXPECT_EQ(parentFolderOf(u"a.mkv"_s), QString());
    EXPECT_EQ(parentFolderOf(u"/tv/Show/odd\\name.mkv"_s), u"/tv/Show"_s);
    // The key evens out doubled and trailing slashes but keeps letter case, so /tv/show and
    // /tv/Show stay two folders.
    EXPECT_EQ(folderKey(u"/tv//Show/"_s), folderKey(u"/tv/Show"_s));
    EXPECT_NE(folderKey(u"/tv/show"_s), folderKey(u"/tv/Show"_s));
}

}  // namespace
}  // namespace vlx
