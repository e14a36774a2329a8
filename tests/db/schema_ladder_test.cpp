// Files of every older schema version brought to the current one by the
// migration ladder, through the real open.
#include "app/db/ladder/schema_ladder.h"
#include "app/db/library_database.h"
#include "app/db/schema.h"
#include "app/db/schema_lookup.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "tests/db/db_test_support.h"
#include "tests/db/historic_schema.h"
#include "tests/db/schema_history_reference.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;

// Gives each test a temporary directory of its own and a clock that moves only when the test moves
// it. The connections are locals of the tests, so they close before the directory is removed.
class LadderFile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
    // unusable directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A test that needs two files at once must pass a second name, as the comparisons with
    // fresh.sqlite do; the default always gives the same path, which is how a test reopens its
    // file.
    QString filePath(const char* name = "library.sqlite") const { return dir.filePath(QString::fromLatin1(name)); }

    // Hands the ladder to the real open as its upgrade step and returns the result untouched, so
    // that tests of failing upgrades can look at the error.
    DbResult<std::unique_ptr<SqliteConnection>> openWithLadder(const QString& path) {
        return openLibraryFile(path, testKeyHex(), schemaLadder(clock));
    }
    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void. After a
    // failure the result is null, so callers must check it before they use the connection.
    std::unique_ptr<SqliteConnection> openOrFail(const QString& path) {
        auto opened = openWithLadder(path);
        EXPECT_TRUE(opened.has_value()) << (opened ? std::string() : opened.error().message.toStdString());
        return opened ? std::move(*opened) : nullptr;
    }

    QTemporaryDir dir;
    // Timestamps written by ladder steps come from this clock, so tests can compare them exactly
    // or advance it to expose a rewritten one.
    ManualClock clock;
};

// Every index that the recorded history says upgrades make.
std::set<QString> upgradeIndexNames() {
    std::set<QString> names;
    for (const SchemaAppearance& entry : schemaHistoryIndexes()) names.insert(QString::fromLatin1(entry.name));
    return names;
}

// The record of the schema's history names only what the schema declares, so
// that no entry stands for nothing (a misspelt column would otherwise count as
// present since version 1, and its step would go untested).
TEST(SchemaHistoryReference, NamesOnlyDeclaredTablesColumnsAndIndexes) {
    // First direction: from the record to the schema. Each entry must resolve to a declared table,
    // and to a declared column when it names one.
    for (const SchemaAppearance& entry : schemaHistoryColumns()) {
        const TableDef* table = schemaTableNamed(QString::fromLatin1(entry.table));
        ASSERT_NE(table, nullptr) << entry.table;
        // An entry with a null name stands for the table itself, so there is no column to look up.
        if (entry.name) {
            EXPECT_GE(table->columnIndex(QString::fromLatin1(entry.name)), 0) << entry.name;
        }
        // Version 1 is implied by absence from the list, so an entry must be later than 1, and it
        // cannot lie beyond the current version.
        EXPECT_GT(entry.version, 1);
        EXPECT_LE(entry.version, kSchemaVersion);
    }
    for (const SchemaAppearance& entry : schemaHistoryIndexes()) {
        const TableDef* table = schemaTableNamed(QString::fromLatin1(entry.table));
        ASSERT_NE(table, nullptr) << entry.table;
        // The names are C strings from separate places, so their text is compared; comparing the
        // pointers would say nothing about equality.
        EXPECT_TRUE(std::any_of(table->indexes().begin(), table->indexes().end(), [&](const IndexDef& index) {
            return qstrcmp(index.name, entry.name) == 0;
        })) << entry.name;
        // An index cannot be older than its table. Equality is allowed, since one upgrade may
        // bring both.
        EXPECT_GE(entry.version, tableAppearedAt(QString::fromLatin1(entry.table)));
    }
    // Every index that only upgrades make has its place in the record.
    for (const TableDef* table : schemaTables()) {
        // Second direction: from the schema to the record. Indexes with any other order are passed
        // over here, as new files have them too and the comparison with a fresh file covers them.
        for (const IndexDef& index : table->indexes()) {
            if (index.order != kUpgradeOnlyIndex) continue;
            const auto& recorded = schemaHistoryIndexes();
            EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(), [&](const SchemaAppearance& entry) {
                return qstrcmp(entry.name, index.name) == 0;
            })) << index.name;
        }
    }
}

// The parameter is the schema version that the historic file starts from.
class LadderFromVersion : public LadderFile, public ::testing::WithParamInterface<int> {};

TEST_P(LadderFromVersion, EndsWithTheCurrentSchemaAndASecondOpenChangesNothing) {
    // A file made directly at the current version is the yardstick, so the expected shape need not
    // be written out here and follows the schema when it changes.
    const QString fresh = filePath("fresh.sqlite");
    createLibraryFile(fresh, testKeyHex());
    const SchemaShape expected = readSchemaShape(*openKeyed(fresh, testKeyHex()));

    const QString old = filePath();
    createHistoricLibraryFile(old, testKeyHex(), GetParam());
    // Declared outside the block because it must outlive the first connection, which closes at the
    // end of the block so that the second open really starts from the file.
    QStringList firstOpen;
    {
        auto connection = openOrFail(old);
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(readUserVersion(*connection), kSchemaVersion);
        const SchemaShape migrated = readSchemaShape(*connection);
        // Columns must match exactly, but indexes cannot be compared that way: an upgraded file
        // may also hold indexes that only upgrades make. They are checked by inclusion in both
        // directions instead.
        EXPECT_EQ(migrated.columns, expected.columns);
        // Every index of a new file, and every index that upgrades make; nothing else.
        const std::set<QString> upgradeIndexes = upgradeIndexNames();
        for (const QString& index : expected.indexes) EXPECT_TRUE(migrated.indexes.count(index)) << index.toStdString();
        for (const QString& index : upgradeIndexes) EXPECT_TRUE(migrated.indexes.count(index)) << index.toStdString();
        // The reverse check catches leftovers, such as an index that a step should have dropped:
        // each one found must belong to a new file or to the recorded upgrade indexes.
        for (const QString& index : migrated.indexes) {
            EXPECT_TRUE(expected.indexes.count(index) || upgradeIndexes.count(index)) << index.toStdString();
        }
        // New and upgraded files keep the same things unique.
        EXPECT_EQ(uniqueKeys(*connection), uniqueKeys(*openKeyed(fresh, testKeyHex())));
        firstOpen = schemaObjects(*connection);
    }
    // The capture starts only after the first open, whose own upgrade message would otherwise make
    // the last check fail.
    LogCapture log;
    auto again = openOrFail(old);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(schemaObjects(*again), firstOpen);
    // Equal schema objects alone could also come from a ladder that ran again without effect; the
    // missing message shows that the second open did not start an upgrade.
    EXPECT_FALSE(log.contains(QStringLiteral("[db-migrate] upgrading")));
}

// The ladder by itself, without the repairs of the open that would mend some
// of what a missing step left out.
TEST_P(LadderFromVersion, AloneAddsEveryTableAndColumn) {
    const QString fresh = filePath("fresh.sqlite");
    createLibraryFile(fresh, testKeyHex());
    const QString old = filePath();
    createHistoricLibraryFile(old, testKeyHex(), GetParam());
    // Opened with the key only, not through openLibraryFile, so that upgradeSchema is the sole
    // thing that changes the file.
    auto connection = openKeyed(old, testKeyHex());
    DbSession session(*connection);
    // The starting version is passed in by hand here, and it must be the one the file was built
    // at, or steps would be skipped or run on the wrong layout.
    auto upgraded = upgradeSchema(session, GetParam(), kSchemaVersion, clock);
    ASSERT_TRUE(upgraded.has_value()) << upgraded.error().message.toStdString();
    // Only columns are compared; indexes are left to the test through the real open.
    EXPECT_EQ(readSchemaShape(*connection).columns, readSchemaShape(*openKeyed(fresh, testKeyHex())).columns);
}

// The end of Range is exclusive, so the last file is one version behind the current one. A raised
// kSchemaVersion brings its new starting version in by itself.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, LadderFromVersion, ::testing::Range(1, kSchemaVersion));

// Rows of the library tables as an old build wrote them.
void insertOldLibraryRows(SqliteConnection& connection) {
    // Only columns that a version 1 file already has may be named here, because the same rows go
    // into files of every tested age. One episode has a TVDB id and the other has none, which
    // separates identified rows from unidentified ones.
    exec(connection,
         "INSERT INTO library_episodes (id, file_path, file_name, extension, show_name, season, episode, "
         "series_tvdb_id, match_status) VALUES "
         "(1, '/tv/Show/S01E01.mkv', 'S01E01.mkv', '.mkv', 'Show', 1, 1, 81189, 'Unknown'), "
         "(2, '/tv/Other/S01E01.mkv', 'S01E01.mkv', '.mkv', 'Other', 1, 1, NULL, 'Unknown')");
    // The same pair for films: Heat carries a TMDB id, Home does not, and both start as Unknown.
    exec(connection,
         "INSERT INTO library_movies (id, file_path, file_name, extension, title, tmdb_id, match_status) VALUES "
         "(1, '/films/Heat.mkv', 'Heat.mkv', '.mkv', 'Heat', 949, 'Unknown'), "
         "(2, '/films/Home.mkv', 'Home.mkv', '.mkv', 'Home', NULL, 'Unknown')");
    exec(connection,
         "INSERT INTO library_media_items (file_path, file_name, extension, media_type) "
         "VALUES ('/photos/a.jpg', 'a.jpg', '.jpg', 'Image')");
    // Profile 5 has an empty description and profile 6 has its own, so the conversion to templates
    // is seen both filling in a text and keeping one. The id 5 turns up again inside the expected
    // steps_json.
    exec(connection,
         "INSERT INTO rename_profiles (id, name, description) VALUES (5, 'Anime', ''), (6, 'Mine', 'Mine')");
}

class LadderKeepsRows : public LadderFile, public ::testing::WithParamInterface<int> {};

TEST_P(LadderKeepsRows, AndAppliesTheDataStepsTheFileHadNotSeen) {
    const int version = GetParam();
    const QString path = filePath();
    createHistoricLibraryFile(path, testKeyHex(), version);
    {
        auto old = openKeyed(path, testKeyHex());
        insertOldLibraryRows(*old);
        // The cache table is missing from the oldest files, so the file itself is asked before the
        // insert. Its row is what later shows whether the upgrade emptied the cache.
        if (queryInt(*old, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'proxy_season_caches'") > 0) {
            exec(*old,
                 "INSERT INTO proxy_season_caches (tvdb_id, season, data_json, cached_at, expires_at) "
                 "VALUES (81189, 1, '[]', 1, 2)");
        }
    }

    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    DbSession session(*connection);
    auto episodes = session.select<LibraryEpisodes>("SELECT * FROM library_episodes ORDER BY id");
    ASSERT_TRUE(episodes.has_value()) << episodes.error().message.toStdString();
    ASSERT_EQ(episodes->size(), 2u);
    EXPECT_EQ((*episodes)[0].filePath, QStringLiteral("/tv/Show/S01E01.mkv"));
    EXPECT_EQ((*episodes)[0].seriesTvdbId, 81189);
    // The insert never set this column, so the value must come from the schema's default or the
    // upgrade. It is lower case, unlike the Unknown of match_status.
    EXPECT_EQ((*episodes)[0].qualityVerdict, QStringLiteral("unknown"));
    EXPECT_FALSE((*episodes)[0].isMissing);
    auto movies = session.select<LibraryMovies>("SELECT * FROM library_movies ORDER BY id");
    ASSERT_TRUE(movies.has_value()) << movies.error().message.toStdString();
    ASSERT_EQ(movies->size(), 2u);
    EXPECT_EQ((*movies)[0].title, QStringLiteral("Heat"));
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM library_media_items WHERE file_path = '/photos/a.jpg'"), 1);

    // Files older than 44 start with an empty season cache.
    if (version >= 6) {
        // Of the tested versions, 12, 25 and 39 lose the cached row, while 45 and 53 keep it.
        // Version 1 had no table to put a row in and is left out.
        EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM proxy_season_caches"), version < 44 ? 0 : 1);
    }

    // Identified rows of files older than 43 are marked matched; others stay as they were.
    const QString identified = version < 43 ? QStringLiteral("Matched") : QStringLiteral("Unknown");
    // A file at 39 turns episode 1 into Matched because it has TVDB id 81189, and leaves episode
    // 2, whose id is NULL. A file at 45 is past that step, so even episode 1 stays Unknown.
    EXPECT_EQ((*episodes)[0].matchStatus, identified);
    EXPECT_EQ((*episodes)[1].matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ((*movies)[0].matchStatus, identified);
    EXPECT_EQ((*movies)[1].matchStatus, QStringLiteral("Unknown"));

    // Files older than 18 turn each rename profile into a pipeline template.
    const qint64 templates = queryInt(*connection, "SELECT COUNT(*) FROM pipeline_templates");
    if (version >= 18) {
        EXPECT_EQ(templates, 0);
        // The test ends here for newer files, so a check meant for all versions has to stand above
        // this point.
        return;
    }
    ASSERT_EQ(templates, 2);
    // Everything is matched in one WHERE clause, so a single wrong field gives a count of 0. The
    // clock has not moved since the open, which is why both timestamps can be tested for equality.
    EXPECT_EQ(queryInt(*connection,
                       "SELECT COUNT(*) FROM pipeline_templates WHERE name = ? AND description = ? AND steps_json = ? "
                       "AND is_built_in = 0 AND created_at = ? AND updated_at = ?",
                       {QStringLiteral("Regex Rename — Anime"),
                        QStringLiteral("Auto-converted from an existing rename profile."),
                        QStringLiteral(R"([{"kind":"regex_rename","settings":{"renameProfileId":5}}])"),
                        clock.now().toSecsSinceEpoch(), clock.now().toSecsSinceEpoch()}),
              1);
    // A description that is not empty is carried over and does not get the standard text.
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM pipeline_templates WHERE name = ? AND description = 'Mine'",
                       {QStringLiteral("Regex Rename — Mine")}),
              1);
}

// The versions fall between the data steps: 1 and 12 come before 18, 25 and 39 lie between 18 and
// 43, and 45 and 53 come after 44. A new data step may need a version on each side of it.
INSTANTIATE_TEST_SUITE_P(HistoricFiles, LadderKeepsRows, ::testing::Values(1, 12, 25, 39, 45, 53));

// Rows that the data fixes of the ladder act on, in the tables the file has.
void insertRowsForDataFixes(SqliteConnection& connection) {
    insertOldLibraryRows(connection);
    // Copies of one path, where the file does not keep paths unique yet.
    const bool uniquePaths =
        queryInt(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_library_movies_file_path_unique'");
    // The film index also answers for the episodes table. With unique paths in force the second
    // copy would be refused, so only one row goes in; otherwise ids 8 and 9 share a path and give
    // the duplicate removal something to do.
    exec(connection, uniquePaths ? "INSERT INTO library_episodes (id, file_path, file_name, extension) VALUES "
                                   "(8, '/tv/x.mkv', 'x.mkv', '.mkv')"
                                 : "INSERT INTO library_episodes (id, file_path, file_name, extension) VALUES "
                                   "(8, '/tv/x.mkv', 'x.mkv', '.mkv'), (9, '/tv/x.mkv', 'x.mkv', '.mkv')");
    exec(connection, uniquePaths ? "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
                                   "(17, '/films/seventeen.mkv', 's.mkv', '.mkv')"
                                 : "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
                                   "(17, '/films/seventeen.mkv', 's.mkv', '.mkv'), "
                                   "(18, '/films/seventeen.mkv', 's.mkv', '.mkv')");
    if (queryInt(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'identify_attempts'") > 0) {
        // Attempt 17 names a film inserted above, 999 names none, and the episode attempt is there
        // to be left alone. Older files lack the table and skip this.
        exec(connection,
             "INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES "
             "('movie', '17', 1), ('movie', '999', 1), ('episode', '5', 1)");
    }
}

// The steps whose actions change rows, not only the schema.
std::vector<int> stepsWithDataFixes() {
    // The list is read from the ladder itself, so a step that gains a data fix is tested for
    // repetition without an edit here.
    std::vector<int> versions;
    for (const LadderStep& step : ladderSteps()) {
        const bool fixes = std::any_of(step.actions.begin(), step.actions.end(), [](const LadderAction& action) {
            return action.kind == LadderAction::Kind::DataFix;
        });
        if (fixes) versions.push_back(step.version);
    }
    return versions;
}

class LadderStepAgain : public LadderFile, public ::testing::WithParamInterface<int> {};

// A step that runs again over its own result (as after an upgrade that was
// cut short) changes no row and adds none.
TEST_P(LadderStepAgain, ChangesNothingTheFirstRunDidNot) {
    const int version = GetParam();
    const QString path = filePath();
    // The file is built one version below the step, so that exactly this step runs; for step 43
    // that is a file at 42, upgraded from 42 to 43.
    createHistoricLibraryFile(path, testKeyHex(), version - 1);
    auto connection = openKeyed(path, testKeyHex());
    insertRowsForDataFixes(*connection);
    DbSession session(*connection);
    auto first = upgradeSchema(session, version - 1, version, clock);
    ASSERT_TRUE(first.has_value()) << first.error().message.toStdString();
    const auto once = tableContents(*connection);
    // With the clock an hour later, a repeated step that stamps its rows again would write other
    // values and show up in the comparison.
    clock.advance(std::chrono::hours(1));
    // Gets the same pair of versions as the first run, so the step works on its own result.
    // Passing the new version as the start would leave nothing to repeat.
    auto second = upgradeSchema(session, version - 1, version, clock);
    ASSERT_TRUE(second.has_value()) << second.error().message.toStdString();
    // Compares contents and not just counts, so a changed value is caught as well as an added or
    // lost row.
    EXPECT_EQ(tableContents(*connection), once);
}

// The step's version goes into the test name, so a failure reads as Step43 and not as a position
// in the list.
INSTANTIATE_TEST_SUITE_P(EveryDataFix, LadderStepAgain, ::testing::ValuesIn(stepsWithDataFixes()),
                         [](const auto& info) { return "Step" + std::to_string(info.param); });

TEST_F(LadderFile, AFailureAfterTheLadderLeavesNeitherUpgradedTablesNorTheNewVersion) {
    const QString path = filePath();
    createHistoricLibraryFile(path, testKeyHex(), 30);
    // The shape is copied out and the temporary connection closes with this statement, leaving the
    // file free for the open under test.
    const SchemaShape before = readSchemaShape(*openKeyed(path, testKeyHex()));
    // Every step runs, then the open fails before the new version is stamped.
    const SchemaUpgrade ladderThenFailure = [this](DbSession& session, int from, int to) -> DbResult<void> {
        // An error of the ladder itself is passed on first; the made-up failure comes only after
        // every step has succeeded, when there is the most to roll back.
        if (auto done = upgradeSchema(session, from, to, clock); !done) return done;
        return dbFailure(DbError::Kind::Failed, QStringLiteral("the disk went away"));
    };
    ASSERT_FALSE(openLibraryFile(path, testKeyHex(), ladderThenFailure).has_value());
    {
        auto failed = openKeyed(path, testKeyHex());
        // Version and columns are checked together: new columns under the old number, or the new
        // number over old columns, would both mean a half-kept upgrade.
        EXPECT_EQ(readUserVersion(*failed), 30);
        EXPECT_EQ(readSchemaShape(*failed).columns, before.columns);
    }
    // The same file must still upgrade normally with the real ladder, so the failed try left
    // nothing in its way.
    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(readUserVersion(*connection), kSchemaVersion);
}

TEST_F(LadderFile, DuplicatePathsKeepTheOldestRowAndRowsWithoutAPathStay) {
    const QString path = filePath();
    // Version 25 predates the unique path indexes, and nullablePaths lets the film rows below go
    // in with a NULL path.
    createHistoricLibraryFile(path, testKeyHex(), 25, {.nullablePaths = true});
    {
        auto old = openKeyed(path, testKeyHex());
        exec(*old,
             "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
             "(1, '/films/a.mkv', 'a.mkv', '.mkv'), (2, '/films/a.mkv', 'a.mkv', '.mkv'), "
             "(3, NULL, 'b.mkv', '.mkv'), (4, NULL, 'c.mkv', '.mkv'), (17, '/films/seventeen.mkv', 's.mkv', '.mkv')");
        exec(*old,
             "INSERT INTO library_episodes (id, file_path, file_name, extension) VALUES "
             "(8, '/tv/x.mkv', 'x.mkv', '.mkv'), (9, '/tv/x.mkv', 'x.mkv', '.mkv')");
        // Attempt 17 has a film with a path, 999 has no film, and 3 has a film without a path. The
        // episode attempt shows that other kinds are not touched.
        exec(*old,
             "INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES "
             "('movie', '17', 1), ('movie', '999', 1), ('movie', '3', 1), ('episode', '5', 1)");
    }
    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    DbSession session(*connection);
    auto ids = session.queryValue("SELECT group_concat(id) FROM (SELECT id FROM library_movies ORDER BY id)");
    // Two layers are checked before the value is taken out: that the query succeeded, and that it
    // gave a value.
    ASSERT_TRUE(ids && *ids);
    // Film 2 repeats the path of film 1 and goes. Films 3 and 4 both stay, since SQL does not
    // treat two NULL paths as equal.
    EXPECT_EQ(std::get<QString>(**ids), QStringLiteral("1,3,4,17"));
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM library_episodes"), 1);
    // The unique indexes can exist only once the duplicates are gone. The rows with NULL paths do
    // not stand in their way, because SQLite lets a unique index hold many NULLs.
    for (const char* index : {"idx_library_movies_file_path_unique", "idx_library_episodes_file_path_unique",
                              "idx_library_media_items_file_path_unique"}) {
        EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                           {QString::fromLatin1(index)}),
                  1)
            << index;
    }
    // Film attempts follow the film's path; those of films without one, or of
    // no film, are dropped, also while some film has no path.
    auto keys = session.queryValue(
        "SELECT group_concat(kind || ':' || item_key, ' ') FROM (SELECT kind, item_key FROM identify_attempts "
        "ORDER BY kind, item_key)");
    ASSERT_TRUE(keys && *keys);
    // The key 17 has become the path of film 17, while the episode key 5 is still an id.
    EXPECT_EQ(std::get<QString>(**keys), QStringLiteral("episode:5 movie:/films/seventeen.mkv"));
}

TEST_F(LadderFile, OldTitleOverridesAreConvertedAndUnconvertibleOnesDropped) {
    const QString path = filePath();
    createHistoricLibraryFile(path, testKeyHex(), 45);
    {
        auto old = openKeyed(path, testKeyHex());
        // The table of the historic file is replaced by hand with the layout that keeps its id as
        // a pair of key_type and key_value.
        exec(*old, "DROP TABLE title_overrides");
        exec(*old,
             "CREATE TABLE title_overrides (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, key_type TEXT, "
             "key_value TEXT, name TEXT, origin TEXT, original_name TEXT, updated_at INTEGER)");
        // Two rows can be converted: the first, and 603. The others each fail for one reason: the
        // key abc is no number, imdb is not a supported key type, the id is 0, show 81189 already
        // has an override, season is not a kind, and the last name is blank.
        exec(*old,
             "INSERT INTO title_overrides (kind, key_type, key_value, name, origin, original_name, updated_at) VALUES "
             "('show', 'tvdb', '81189', '  Breaking Point ', 'alias', ' Original ', 100), "
             "('movie', 'tmdb', 'abc', 'Letters', 'typed', NULL, 101), "
             "('movie', 'imdb', '5', 'Imdb keyed', 'typed', NULL, 102), "
             "('movie', 'tmdb', '0', 'Zero', 'typed', NULL, 103), "
             "('show', 'tvdb', '81189', 'Second for the same show', 'typed', NULL, 104), "
             "('movie', 'tmdb', '603', 'Matrix', 'guessed', '', 105), "
             "('season', 'tvdb', '7', 'Not a kind', 'typed', NULL, 106), "
             "('show', 'tvdb', '12', '   ', 'typed', NULL, 107)");
    }
    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    DbSession session(*connection);
    QStringList rows;
    // IFNULL turns NULL into a dash, so it can be told from an empty text, which would give an
    // empty cell.
    auto read = session.query(
        "SELECT kind, IFNULL(tvdb_id, '-'), IFNULL(tmdb_id, '-'), name, origin, IFNULL(service_name, '-'), updated_at "
        "FROM title_overrides ORDER BY id",
        {}, [&](const ResultRow& row) {
            QStringList cells;
            // The bound is the number of selected columns and must change along with the SELECT.
            for (int i = 0; i < 7; ++i) cells << row.text(i);
            rows << cells.join(QLatin1Char('|'));
            return true;
        });
    ASSERT_TRUE(read.has_value());
    // Names and original names come out trimmed, the empty original name of Matrix becomes NULL,
    // and its unknown origin guessed becomes typed. The old updated_at values 100 and 105 are
    // kept, not replaced by the time of the upgrade.
    EXPECT_EQ(rows, QStringList({QStringLiteral("show|81189|-|Breaking Point|alias|Original|100"),
                                 QStringLiteral("movie|-|603|Matrix|typed|-|105")}));
    // The helper table of the move must be gone, since a later open would take it for an
    // interrupted move.
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'title_overrides_legacy'"), 0);
}

TEST_F(LadderFile, ASeasonCacheWithoutLanguageIsRebuiltEmptyAtOpen) {
    const QString path = filePath();
    // At 53 the file is already past the step that empties the season cache, so the empty table
    // seen below comes from the repair for the missing column.
    createHistoricLibraryFile(path, testKeyHex(), 53);
    {
        auto old = openKeyed(path, testKeyHex());
        exec(*old, "DROP TABLE proxy_season_caches");
        exec(*old,
             "CREATE TABLE proxy_season_caches (id INTEGER PRIMARY KEY AUTOINCREMENT, tvdb_id INTEGER NOT NULL, "
             "season INTEGER NOT NULL, data_json TEXT NOT NULL, cached_at INTEGER NOT NULL, expires_at INTEGER NOT "
             "NULL)");
        exec(*old,
             "INSERT INTO proxy_season_caches (tvdb_id, season, data_json, cached_at, expires_at) "
             "VALUES (81189, 1, '[]', 1, 2)");
    }
    // The capture has to exist before the open, because the message is written while the file is
    // being opened.
    LogCapture log;
    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("[db-migrate] proxy_season_caches has no language column")));
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM proxy_season_caches"), 0);
    // The lookup with at throws if the table is missing altogether, so this also shows that it was
    // created again and not just dropped.
    EXPECT_EQ(readSchemaShape(*connection)
                  .columns.at(QStringLiteral("proxy_season_caches"))
                  .count(QStringLiteral("language")),
              1u);
}

TEST_F(LadderFile, AFailingStepLeavesTheFileAtItsVersionAndTheNextOpenRunsTheLadderAgain) {
    const QString path = filePath();
    // Version 39 lies before both step 41, which adds a column, and step 43, which updates
    // episodes. So there is finished work to undo when the later step fails.
    createHistoricLibraryFile(path, testKeyHex(), 39);
    {
        auto old = openKeyed(path, testKeyHex());
        insertOldLibraryRows(*old);
        // The trigger fires per updated row, so it needs the identified episode inserted just
        // before; with no row to mark as matched, step 43 would pass. Adding columns is not an
        // UPDATE and does not set it off.
        exec(*old,
             "CREATE TRIGGER block_updates BEFORE UPDATE ON library_episodes BEGIN SELECT RAISE(ABORT, 'blocked'); "
             "END");
    }
    auto failed = openWithLadder(path);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, DbError::Kind::SchemaUpgrade);
    // The message has to name the step that failed, not the version the file started from or was
    // heading for.
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("43"))) << failed.error().message.toStdString();
    {
        auto old = openKeyed(path, testKeyHex());
        EXPECT_EQ(readUserVersion(*old), 39);
        // Step 41 ran before the failure and was rolled back with it.
        EXPECT_EQ(
            readSchemaShape(*old).columns.at(QStringLiteral("library_movies")).count(QStringLiteral("genres_json")),
            0u);
        // The cause of the failure is removed and nothing else, so the next open starts from what
        // the rollback left.
        exec(*old, "DROP TRIGGER block_updates");
    }
    auto connection = openOrFail(path);
    ASSERT_NE(connection, nullptr);
    // Just one row is matched: episode 1 has a TVDB id and episode 2 does not. This proves that
    // step 43 did its work on the second try.
    EXPECT_EQ(queryInt(*connection, "SELECT COUNT(*) FROM library_episodes WHERE match_status = 'Matched'"), 1);
}

}  // namespace
