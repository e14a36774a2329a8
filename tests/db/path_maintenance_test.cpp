// Path maintenance on a real library file: display paths in batches larger
// than one statement may bind, duplicate paths and cached episodes.
#include "app/db/queries/path_maintenance.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

class PathMaintenance : public FeatureDb {
protected:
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
            file(i % 2 ? "library_episodes" : "library_movies", path,
                 i == 7 ? std::optional<QString>(QStringLiteral("kept")) : std::nullopt);
            paths.emplace_back(path, QStringLiteral("TV/e%1.mkv").arg(i));
        }
        return {};
    }));
    auto changed = backfillDisplayPaths(*session, paths);
    ASSERT_TRUE(changed) << changed.error().message.toStdString();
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

TEST_F(PathMaintenance, MissingDisplayPathsAreLookedForUnderTheRootOnly) {
    file("library_episodes", QStringLiteral("/media/TV/a.mkv"), QStringLiteral("TV/a.mkv"));
    file("library_movies", QStringLiteral("/media/TV2/b.mkv"));
    file("library_media_items", QStringLiteral("/media/tv/c.mkv"));
    EXPECT_EQ(hasMissingDisplayPaths(*session, QStringLiteral("/media/TV")), false);
    file("library_media_items", QStringLiteral("/media/TV/") + QString::fromUcs4(U"\U0001F3AC.mkv", 5));
    EXPECT_EQ(hasMissingDisplayPaths(*session, QStringLiteral("/media/TV/")), true);

    // A folder recorded by Windows ignores the case of ASCII letters.
    file("library_movies", QStringLiteral("D:\\Films2\\e.mkv"));
    EXPECT_EQ(hasMissingDisplayPaths(*session, QStringLiteral("D:\\Films")), false);
    file("library_movies", QStringLiteral("D:\\Films\\f.mkv"));
    EXPECT_EQ(hasMissingDisplayPaths(*session, QStringLiteral("d:/films")), true);
}

TEST_F(PathMaintenance, DuplicatePathsAndCachedEpisodes) {
    file("library_movies", QStringLiteral("/m/a.mkv"));
    file("library_movies", QStringLiteral("/m/a.mkv"));
    file("library_movies", QStringLiteral("/m/b.mkv"));
    EXPECT_EQ(*duplicateMoviePaths(*session), QStringList{QStringLiteral("/m/a.mkv")});
    EXPECT_TRUE(duplicateEpisodePaths(*session)->isEmpty());

    EXPECT_EQ(dedupeCachedEpisodes(*session), 0);
    for (int i = 0; i < 3; ++i) {
        exec(*connection,
             "INSERT INTO cached_episodes (series_tvdb_id, season, episode, name) VALUES (7, 1, 2, ?)",
             {QStringLiteral("copy %1").arg(i)});
    }
    EXPECT_EQ(dedupeCachedEpisodes(*session), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cached_episodes WHERE name = 'copy 2'"), 1);
}

}  // namespace
