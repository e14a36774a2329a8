// The library tables within the whole schema: their places in the table
// order, the places of their standard indexes, and columns that upgrades add
// to tables that already hold rows.
#include "app/db/open_time_work.h"
#include "app/db/schema.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/playlists.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

// The order here is itself the expected result: the first test compares it element by element, so
// a moved name fails there. Both tests also use the list as a filter, which means that a table not
// named here is skipped by them rather than reported.
const QStringList kLibraryTables{
    QStringLiteral("media_items"),
    QStringLiteral("library_roots"),
    QStringLiteral("indexed_series"),
    QStringLiteral("library_episodes"),
    QStringLiteral("library_movies"),
    QStringLiteral("ignored_files"),
    QStringLiteral("stats_snapshots"),
    QStringLiteral("metadata_bundles"),
    QStringLiteral("watch_events"),
    QStringLiteral("library_media_items"),
    QStringLiteral("playlists"),
    QStringLiteral("cached_series"),
    QStringLiteral("cached_episodes"),
    QStringLiteral("proxy_season_caches"),
    QStringLiteral("indexed_files"),
    QStringLiteral("file_tags"),
    QStringLiteral("library_snapshot_entries"),
    QStringLiteral("media_item_segments"),
    QStringLiteral("media_relations"),
    QStringLiteral("identify_attempts"),
    QStringLiteral("title_overrides"),
};

// Whatever other tables stand between them, the library tables keep their order.
TEST(LibrarySchema, LibraryTablesFollowTheSchemaOrder) {
    QStringList listed;
    // Filtering first lets a table of another feature stand anywhere in the schema. A listed table
    // that the schema lacks leaves the result shorter, and one declared twice makes it longer, so
    // both fail the comparison.
    for (const TableDef* table : schemaTables()) {
        if (kLibraryTables.contains(table->sqlName())) listed << table->sqlName();
    }
    EXPECT_EQ(listed, kLibraryTables);
}

TEST(LibrarySchema, StandardIndexesOfTheLibraryTablesTakeTheirPlaces) {
    QStringList listed;
    // The filter goes by the entry's table because the index names cannot serve for it:
    // idx_episodes_tvdb_season_ep, for instance, holds no table name in full.
    for (const TableIndex& entry : standardIndexes()) {
        if (kLibraryTables.contains(entry.table->sqlName())) listed << QString::fromUtf8(entry.index.name);
    }
    // The literals are joined into one text, so each piece but the last must end in a space to
    // match the single spaces of the join below. The order is not grouped by table, so a new index
    // on a library table has to be entered at its actual place in the standard list.
    const QString expected = QStringLiteral(
        "idx_media_items_original_path idx_media_items_status idx_media_items_type idx_media_items_file_hash "
        "idx_library_episodes_file_path idx_library_episodes_series_tvdb_id idx_library_episodes_series_tmdb_id "
        "idx_library_episodes_match_status idx_library_episodes_integrity_status idx_library_episodes_is_missing "
        "idx_library_movies_file_path idx_library_movies_tmdb_id idx_library_movies_match_status "
        "idx_library_movies_integrity_status idx_library_movies_is_missing idx_library_episodes_needs_probe "
        "idx_library_movies_needs_probe idx_stats_snapshots_date idx_watch_events_watched_at "
        "idx_watch_events_show_name idx_watch_events_media_type idx_cached_episodes_series_tvdb_id "
        "idx_cached_episodes_season_episode idx_indexed_files_file_path idx_indexed_files_category "
        "idx_indexed_files_file_hash idx_library_media_items_media_type idx_episodes_tvdb_season_ep "
        "idx_episodes_tmdb_season_ep idx_episodes_added_at idx_movies_added_at idx_episodes_resolution "
        "idx_episodes_video_codec idx_movies_resolution idx_movies_video_codec idx_watch_events_type_time "
        "idx_watch_events_completed idx_episodes_show_name idx_movies_title idx_episodes_show_summary "
        "idx_movies_title_summary idx_episodes_quality_verdict idx_movies_quality_verdict "
        "idx_episodes_match_status_added idx_movies_match_status_added idx_library_episodes_file_path_unique "
        "idx_library_movies_file_path_unique idx_library_episodes_subtitle_path idx_library_movies_subtitle_path");
    EXPECT_EQ(listed.join(QLatin1Char(' ')), expected);
}

// A column that an upgrade adds to a table that already holds rows.
struct LaterColumnCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and may
    // hold only letters, digits and underscores.
    const char* name;
    // A function rather than a reference, so the definition is asked for when the test runs and
    // not while the cases are registered.
    const TableDef& (*table)();
    const char* column;
    // A lambda without captures converts to this pointer, which lets each case build its own
    // record type while the struct itself needs no template.
    ColumnCells (*sampleRow)();
    // Gives back a number of rows because the record type differs from case to case and cannot be
    // named in the shared test body.
    DbResult<std::size_t> (*readAll)(DbSession&);
};

template <class Table>
DbResult<std::size_t> readAll(DbSession& session) {
    // Selecting every column sends the added one through the conversion to a record as well, which
    // a plain count in SQL would not do.
    auto rows = session.select<Table>("SELECT * FROM \"" + Table::definition().sqlName().toUtf8() + '"');
    if (!rows) return tl::make_unexpected(rows.error());
    return rows->size();
}

// Each case runs on a fixture object of its own with its own file, so a table dropped in one case
// is whole again in the next.
class LaterColumn : public LibraryFileTest, public ::testing::WithParamInterface<LaterColumnCase> {};

TEST_P(LaterColumn, GetsItsDefaultInRowsStoredBeforeIt) {
    const TableDef& table = GetParam().table();
    const QString column = QString::fromLatin1(GetParam().column);
    // The table as it stood before the upgrade: every column but the later one.
    QStringList definitions;
    // The old shape is derived from today's declaration, so it keeps up when other columns change.
    // Only column definitions go into the new table; indexes declared beside them are absent for
    // the rest of the test.
    for (const ColumnDef& declared : table.columns()) {
        if (QLatin1String(declared.sqlName) != column) definitions << declared.definitionSql();
    }
    // The fixture has already created the table with the later column in place, so it must go
    // before the older shape can take its name.
    exec(connection(), "DROP TABLE \"" + table.sqlName().toUtf8() + '"');
    exec(connection(), "CREATE TABLE \"" + table.sqlName().toUtf8() + "\" (" + definitions.join(u", ").toUtf8() + ')');
    ColumnCells row = GetParam().sampleRow();
    // The row keeps one cell for each declared column, and the position comes from the full
    // declaration. Blanking this cell leaves the column out of the insert, which would otherwise
    // name a column that the older table does not have.
    row[static_cast<std::size_t>(table.columnIndex(column))] = ColumnCell{};
    ASSERT_TRUE(insertRow(db(), table, row, InsertMode::Plain));

    // Only the column's name is passed, so its type and default have to come from the declaration.
    ASSERT_TRUE(addDeclaredColumnIfMissing(db(), table, column));
    auto read = GetParam().readAll(db());
    ASSERT_TRUE(read.has_value()) << read.error().message.toStdString();
    EXPECT_EQ(*read, 1u);
    // Asking SQLite directly shows whether the old row really holds a value, whatever the record
    // makes of a NULL when it is read.
    EXPECT_EQ(
        count("SELECT count(*) FROM \"" + table.sqlName().toUtf8() + "\" WHERE \"" + column.toUtf8() + "\" IS NULL"),
        0);
}

// Turns a record into the cells that insertRow takes, by way of its companion. The row type is
// deduced from the argument, but the table has to be named by the caller.
template <class Table, class Row>
ColumnCells cellsOf(const Row& row) {
    return Table::cells(Table::asCompanion(row));
}

// A column that an upgrade adds later gets its case here. The closing lambda supplies the names,
// giving for example Upgrades/LaterColumn.GetsItsDefaultInRowsStoredBeforeIt/episode_is_missing.
INSTANTIATE_TEST_SUITE_P(
    Upgrades, LaterColumn,
    ::testing::Values(
        LaterColumnCase{
            "episode_quality_verdict", &LibraryEpisodes::definition, "quality_verdict",
            [] { return cellsOf<LibraryEpisodes>(VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS)); },
            &readAll<LibraryEpisodes>},
        LaterColumnCase{
            "episode_is_missing", &LibraryEpisodes::definition, "is_missing",
            [] { return cellsOf<LibraryEpisodes>(VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS)); },
            &readAll<LibraryEpisodes>},
        LaterColumnCase{
            "movie_quality_verdict", &LibraryMovies::definition, "quality_verdict",
            [] { return cellsOf<LibraryMovies>(VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS)); },
            &readAll<LibraryMovies>},
        LaterColumnCase{
            "movie_is_missing", &LibraryMovies::definition, "is_missing",
            [] { return cellsOf<LibraryMovies>(VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS)); },
            &readAll<LibraryMovies>},
        LaterColumnCase{"home_media_is_missing", &LibraryMediaItems::definition, "is_missing",
                        [] {
                            // The filling macro gives is_missing a value too, but the test blanks
                            // that cell before it inserts the row.
                            return cellsOf<LibraryMediaItems>(
                                VLX_TEST_FILLED(LibraryMediaItem, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS));
                        },
                        &readAll<LibraryMediaItems>},
        LaterColumnCase{"playlist_server_links", &Playlists::definition, "server_links_json",
                        [] { return cellsOf<Playlists>(VLX_TEST_FILLED(Playlist, VLX_PLAYLISTS_COLUMNS)); },
                        &readAll<Playlists>},
        LaterColumnCase{
            "attempt_count", &IdentifyAttempts::definition, "attempt_count",
            [] { return cellsOf<IdentifyAttempts>(VLX_TEST_FILLED(IdentifyAttempt, VLX_IDENTIFY_ATTEMPTS_COLUMNS)); },
            &readAll<IdentifyAttempts>}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
