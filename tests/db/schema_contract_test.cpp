// A new library file keeps the schema contract, as SQLite reports it and as
// the file behaves.
#include "tests/db/schema_contract.h"
#include "app/db/schema.h"
#include "tests/db/db_test_support.h"
#include "tests/db/historic_schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;

// All tables are checked against one file, created once for the suite. Each test opens its own
// connection and rolls its changes back, so no test sees the row another one wrote.
class SchemaContract : public ::testing::TestWithParam<TableContract> {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        createLibraryFile(folder->filePath(QStringLiteral("library.sqlite")), testKeyHex());
    }
    static void TearDownTestSuite() {
        // Deleting the object also removes the folder and the library file in it.
        delete folder;
        folder = nullptr;
    }

    // Static because the suite's set-up runs before any test object exists; a pointer lets the
    // folder be removed when the suite ends rather than at program exit.
    static QTemporaryDir* folder;
};
QTemporaryDir* SchemaContract::folder = nullptr;

TEST_P(SchemaContract, HoldsInANewFile) {
    auto connection = openKeyed(folder->filePath(QStringLiteral("library.sqlite")), testKeyHex());
    ASSERT_NE(connection, nullptr);
    // The description writes a row; it is not kept.
    exec(*connection, "BEGIN");
    // Inside the open transaction the savepoints of the description are nested, so releasing one
    // commits nothing, and the rollback below takes back both the row and its sqlite_sequence
    // entry.
    const QStringList described = describeTable(*connection, QString::fromLatin1(GetParam().table));
    exec(*connection, "ROLLBACK");
    QStringList expected;
    for (const char* line : GetParam().lines) expected << QString::fromUtf8(line);
    // The order counts too: a column that has moved fails just as a changed one does. The contract
    // must therefore list keys and indexes in the sorted order that the description gives.
    EXPECT_EQ(described, expected);
}

// The table name becomes part of the test name, so it may hold only letters, digits and
// underscores and must occur once in the contract.
INSTANTIATE_TEST_SUITE_P(EveryTable, SchemaContract, ::testing::ValuesIn(schemaContract()),
                         [](const auto& info) { return std::string(info.param.table); });

// The parameterised test looks only at tables that the contract names. This one compares the two
// lists of tables, so a new table without a contract fails here.
TEST(SchemaContractTables, AreTheTablesOfANewFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("library.sqlite"));
    createLibraryFile(path, testKeyHex());
    auto connection = openKeyed(path, testKeyHex());
    QStringList present;
    // Tables whose names start with "sqlite_" are SQLite's own, such as sqlite_sequence. The rowid
    // order of sqlite_master is the order of creation in a new file, which is what the contract's
    // order is held against.
    ASSERT_TRUE(
        connection->query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND " +
                              kOutsideTheVersionedSchema +
                              " "
                              "ORDER BY rowid",
                          {}, [&](const ResultRow& row) {
                              present << row.text(0);
                              return true;
                          }));
    QStringList contracted;
    for (const TableContract& table : schemaContract()) contracted << QString::fromLatin1(table.table);
    EXPECT_EQ(present, contracted);
}

// A new or upgraded file gets the standard indexes one by one in this order.
TEST(SchemaContractIndexes, AreCreatedInTheOneStandardOrder) {
    // The names come from the list in the code, not from a file, so this test pins the list
    // itself: an added, removed, renamed or moved index fails it.
    QStringList names;
    for (const TableIndex& entry : standardIndexes()) names << QString::fromUtf8(entry.index.name);
    // The pieces join into one string, so each piece but the last must end in a space, or two
    // names would run together.
    const QString expected = QStringLiteral(
        "idx_media_items_original_path idx_media_items_status idx_media_items_type idx_media_items_file_hash "
        "idx_library_episodes_file_path idx_library_episodes_series_tvdb_id "
        "idx_library_episodes_series_tmdb_id idx_library_episodes_match_status "
        "idx_library_episodes_integrity_status idx_library_episodes_is_missing idx_library_movies_file_path "
        "idx_library_movies_tmdb_id idx_library_movies_match_status idx_library_movies_integrity_status "
        "idx_library_movies_is_missing idx_library_episodes_needs_probe idx_library_movies_needs_probe "
        "idx_subtitle_review_items_status idx_stats_snapshots_date idx_watch_events_watched_at "
        "idx_watch_events_show_name idx_watch_events_media_type idx_server_match_issues_status "
        "idx_server_match_issues_file_path idx_cached_episodes_series_tvdb_id "
        "idx_cached_episodes_season_episode idx_track_record_entries_changed_at "
        "idx_track_record_entries_change_type idx_indexed_files_file_path idx_indexed_files_category "
        "idx_indexed_files_file_hash idx_library_media_items_media_type idx_audit_log_entries_timestamp "
        "idx_audit_log_entries_operation idx_transcode_profiles_is_built_in idx_transcode_queue_items_status "
        "idx_episodes_tvdb_season_ep idx_episodes_tmdb_season_ep idx_episodes_added_at idx_movies_added_at "
        "idx_episodes_resolution idx_episodes_video_codec idx_movies_resolution idx_movies_video_codec "
        "idx_watch_events_type_time idx_watch_events_completed idx_track_record_source "
        "idx_track_record_reverted idx_track_record_batch_id idx_transcode_queue_status_time "
        "idx_match_issues_type idx_episodes_show_name idx_movies_title idx_episodes_show_summary "
        "idx_movies_title_summary idx_offline_reports_status idx_offline_reports_created_at "
        "idx_episodes_quality_verdict idx_movies_quality_verdict idx_server_match_issues_path_type_status "
        "idx_episodes_match_status_added idx_movies_match_status_added idx_preserved_source_feature "
        "idx_preserved_retention idx_library_episodes_file_path_unique idx_library_movies_file_path_unique "
        "idx_library_episodes_subtitle_path idx_library_movies_subtitle_path");
    // Joined with single spaces, a difference shows up as one line of text against another.
    EXPECT_EQ(names.join(QLatin1Char(' ')), expected);
}

}  // namespace
