// Path maintenance on a real library file: display paths in batches larger
// than one statement may bind, duplicate paths and cached episodes.
#include "app/db/queries/path_maintenance.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

// Each database test fills library tables with SQL, runs one maintenance function through the
// session, and checks both the count it returns and the rows left behind. The rule that chooses
// which duplicate rows go is also tested alone, on a plain list of rows without a database. The
// fixture's helper adds a row to the library table it is given, so the same paths can be spread
// over several tables.
class PathMaintenance : public FeatureDb {
protected:
    // Only library_media_items gets a media_type, so the column list and the value list must grow
    // together for that table. Both forms bind the same four values, and a missing display path is
    // bound as NULL, which is what the backfill looks for.
    void file(const QByteArray& table, const QString& path, const std::optional<QString>& display = std::nullopt) {
        const bool homeMedia = table == "library_media_items";
        exec(*connection,
             "INSERT INTO " + table + " (file_path, file_name, extension, display_path" +
                 (homeMedia ? ", media_type) VALUES (?, ?, ?, ?, 'Video')" : ") VALUES (?, ?, ?, ?)"),
             {path, path.section(QLatin1Char('/'), -1), QStringLiteral(".mkv"),
              display ? SqlValue(*display) : SqlValue(std::monostate{})});
    }
};

TEST_F(PathMaintenance, BackfillFillsOnlyMissingDisplayPathsAcrossChunks) {
    std::vector<std::pair<QString, QString>> paths;
    ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
        for (int i = 0; i < 1000; ++i) {
            const QString path = QStringLiteral("/media/TV/e%1.mkv").arg(i);
            // Odd numbers go to episodes and even ones to movies, 500 rows each. Number 7 is odd,
            // so the one row that already has a display path is an episode.
            file(i % 2 ? "library_episodes" : "library_movies", path,
                 i == 7 ? std::optional<QString>(QStringLiteral("kept")) : std::nullopt);
            paths.emplace_back(path, QStringLiteral("TV/e%1.mkv").arg(i));
        }
        return {};
    }));
    auto changed = backfillDisplayPaths(*session, paths);
    ASSERT_TRUE(changed) << changed.error().message.toStdString();
    // The result counts rows changed, not pairs passed in: 1000 pairs less the row that holds
    // 'kept' gives 999.
    EXPECT_EQ(*changed, 999);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE display_path IS NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE display_path = 'kept'"), 1);

    QStringList lookup;
    for (const auto& [path, display] : paths) lookup << path << path;  // duplicates are looked up once
    auto found = displayPathsFor(*session, lookup);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 1000);
    EXPECT_EQ(found->value(QStringLiteral("/media/TV/e7.mkv")), QStringLiteral("kept"));
    EXPECT_EQ(backfillDisplayPaths(*session, {}), 0);
}

// The returned ids are the rows to delete, not the ones to keep. Path /a keeps 1 and loses 2 and
// 3, /b keeps 4 and loses 5, /c keeps 7 and loses 6, and /d has a single row, so 8 is not listed.
TEST(DuplicatePathRule, KeepsTheRowTheUserMatchedThenAMatchedOneThenTheNewest) {
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    EXPECT_EQ(olderDuplicatePathIds({
                  // The user's own match outlives newer rows, matched or not.
                  {day, 1, QStringLiteral("/a"), true, true},
                  {day.addDays(2), 2, QStringLiteral("/a"), true, false},
                  {day.addDays(3), 3, QStringLiteral("/a")},
                  // A matched row outlives a newer unmatched one.
                  {day, 4, QStringLiteral("/b"), true, false},
                  {day.addDays(1), 5, QStringLiteral("/b")},
                  // Otherwise the newest stays; a row without a date counts as oldest.
                  {std::nullopt, 6, QStringLiteral("/c")},
                  {day, 7, QStringLiteral("/c")},
                  {day, 8, QStringLiteral("/d")},
              }),
              (std::vector<qint64>{2, 3, 5, 6}));
}

TEST_F(PathMaintenance, RepeatedPathsLoseAllButTheRowToKeep) {
    // The unique index would refuse the second row for /m/a.mkv, so it has to go before the
    // insert.
    exec(*connection, "DROP INDEX idx_library_movies_file_path_unique");
    exec(*connection,
         "INSERT INTO library_movies (id, file_path, file_name, extension, added_at, match_status, match_source) "
         "VALUES (1, '/m/a.mkv', 'a.mkv', '.mkv', 100, 'Matched', 'user'), "
         "(2, '/m/a.mkv', 'a.mkv', '.mkv', 200, 'Unknown', NULL), "
         "(3, '/m/b.mkv', 'b.mkv', '.mkv', 100, 'Unknown', NULL)");
    // Row 2 is newer (200 against 100), but the user matched row 1, so row 2 is the one removed.
    // Row 3 shares its path with no other row.
    EXPECT_EQ(removeDuplicatePathRows(*session, LibraryMovies::definition()), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE id IN (1, 3)"), 2);
    EXPECT_EQ(removeDuplicatePathRows(*session, LibraryEpisodes::definition()), 0);
}

TEST_F(PathMaintenance, CachedEpisodesKeepTheNewestCopy) {
    EXPECT_EQ(deleteDuplicateCachedEpisodes(*session), 0);
    for (int i = 0; i < 3; ++i) {
        exec(*connection,
             "INSERT INTO cached_episodes (series_tvdb_id, season, episode, name) VALUES (7, 1, 2, ?)",
             {QStringLiteral("copy %1").arg(i)});
    }
    // The three rows agree in series, season and episode, so two are deleted and the last one
    // inserted, 'copy 2', stays.
    EXPECT_EQ(deleteDuplicateCachedEpisodes(*session), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cached_episodes WHERE name = 'copy 2'"), 1);
}

}  // namespace
