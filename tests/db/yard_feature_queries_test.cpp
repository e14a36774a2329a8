// Queries on the Switching Yard's items and on feature tables, and the row
// fingerprints that the review actions compare.
#include "app/db/queries/feature_queries.h"
#include "app/db/queries/library_row_fingerprints.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/preserved_originals.h"
#include "tests/db/feature_db_fixture.h"

#include <set>

namespace {

using namespace vlx;
using namespace vlx::test;

class YardQueries : public FeatureDb {
protected:
    qint64 item(const QString& path, const QString& hash = {}) {
        exec(*connection,
             "INSERT INTO media_items (original_path, file_name, extension, file_hash) VALUES (?, 'f', '.mkv', ?)",
             {path, hash.isEmpty() ? SqlValue() : SqlValue(hash)});
        return connection->lastInsertRowId();
    }
};

TEST_F(YardQueries, FindTheNewestOrOldestOtherItemAndKeepOnlyTheChosenOne) {
    const qint64 first = item(QStringLiteral("/in/a.mkv"), QStringLiteral("h1"));
    const qint64 second = item(QStringLiteral("/in/a.mkv"), QStringLiteral("h1"));
    const qint64 third = item(QStringLiteral("/in/a.mkv"), QStringLiteral("h1"));
    item(QStringLiteral("/in/A.mkv"));

    EXPECT_EQ(valueOf(latestMediaItemByOriginalPath(*session, QStringLiteral("/in/a.mkv")))->id, third);
    EXPECT_FALSE(valueOf(latestMediaItemByOriginalPath(*session, QStringLiteral("/in/b.mkv"))).has_value());
    const auto idsOf = [](const std::vector<MediaItem>& items) {
        std::vector<qint64> ids;
        for (const MediaItem& each : items) ids.push_back(each.id);
        return ids;
    };
    EXPECT_EQ(idsOf(valueOf(mediaItemsWithSameHash(*session, QStringLiteral("h1"), first))),
              (std::vector<qint64>{second, third}));
    EXPECT_EQ(idsOf(valueOf(mediaItemsWithSameHash(*session, QStringLiteral("h1"), third))),
              (std::vector<qint64>{first, second}));

    EXPECT_EQ(valueOf(deleteOtherMediaItemsForPath(*session, QStringLiteral("/in/a.mkv"), second)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM media_items WHERE original_path = '/in/a.mkv'"), 1);
    EXPECT_EQ(count("SELECT MIN(id) FROM media_items WHERE original_path = '/in/a.mkv'"), second);
    EXPECT_EQ(valueOf(deleteMediaItem(*session, second)), 1);
    EXPECT_FALSE(valueOf(mediaItemById(*session, second)).has_value());
}

TEST_F(YardQueries, AllItemsAreReadWhateverTheirStatus) {
    EXPECT_TRUE(valueOf(allMediaItems(*session)).empty());
    std::set<qint64> added;
    for (const char* status : {"Pending", "Ready", "No Action", "Sidecar", "Error"}) {
        exec(*connection,
             "INSERT INTO media_items (original_path, file_name, extension, status) VALUES ('/in/a.mkv', 'a', '.mkv', "
             "?)",
             {QString::fromLatin1(status)});
        added.insert(connection->lastInsertRowId());
    }
    std::set<qint64> read;
    for (const MediaItem& item : valueOf(allMediaItems(*session))) read.insert(item.id);
    EXPECT_EQ(read, added);
}

TEST_F(YardQueries, ItemsByPathsTakeLongListsAndTheNewestItemOfAPath) {
    ASSERT_TRUE(session->transaction([&]() -> DbResult<void> {
        for (int i = 0; i < 1100; ++i) item(QStringLiteral("/in/%1.mkv").arg(i));
        return {};
    }));
    const qint64 newer = item(QStringLiteral("/in/7.mkv"));
    QStringList paths;
    for (int i = 0; i < 1100; ++i) paths << QStringLiteral("/in/%1.mkv").arg(i);
    paths << QStringLiteral("/in/7.mkv") << QStringLiteral("/in/none.mkv");
    const auto items = valueOf(mediaItemsByOriginalPaths(*session, paths));
    EXPECT_EQ(items.size(), 1100);
    EXPECT_EQ(items.value(QStringLiteral("/in/7.mkv")).id, newer);
    EXPECT_TRUE(valueOf(mediaItemsByOriginalPaths(*session, {})).isEmpty());
}

TEST_F(YardQueries, MatchIssuesOfOneAuditAreUpdatedOrInsertedTogether) {
    ServerMatchIssue stored;
    stored.filePath = QStringLiteral("/tv/a.mkv");
    stored.serverType = QStringLiteral("Plex");
    stored.serverName = QStringLiteral("Home");
    stored.issueType = QStringLiteral("title");
    ASSERT_TRUE(saveServerMatchIssue(*session, stored).has_value());
    stored.status = QStringLiteral("ignored");
    ServerMatchIssue fresh = stored;
    fresh.id = 0;
    fresh.filePath = QStringLiteral("/tv/b.mkv");
    ASSERT_TRUE(saveServerMatchIssues(*session, {stored, fresh}).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues WHERE id = ? AND status = 'ignored'", {stored.id}), 1);
}

TEST_F(YardQueries, PlaylistsAndPreservedOriginalsAreReadAndDeletedById) {
    exec(*connection,
         "INSERT INTO playlists (name, media_type, items_json, item_count, server_links_json) "
         "VALUES ('Evening', 'movie', '[]', 0, '[]')");
    const qint64 playlist = connection->lastInsertRowId();
    EXPECT_EQ(valueOf(playlistById(*session, playlist))->name, QStringLiteral("Evening"));
    EXPECT_EQ(valueOf(deletePlaylist(*session, playlist)), 1);
    EXPECT_FALSE(valueOf(playlistById(*session, playlist)).has_value());
    EXPECT_EQ(valueOf(deletePreservedOriginal(*session, 99)), 0);
}

TEST_F(YardQueries, FingerprintsChangeWithTheMatchAndAreNothingWithoutARow) {
    exec(*connection,
         "INSERT INTO library_movies (file_path, file_name, extension, title, year, tmdb_id, match_status) "
         "VALUES ('/films/Heat.mkv', 'Heat.mkv', '.mkv', 'Heat', '1995', 949, 'Matched')");
    exec(*connection,
         "INSERT INTO library_episodes (file_path, file_name, extension, show_name, season, episode, match_status, "
         "match_confidence) VALUES ('/tv/s.mkv', 's.mkv', '.mkv', 'Show', 1, 2, 'Unknown', 40)");
    const std::vector<FingerprintedRow> rows{{FingerprintedRow::Kind::Movie, QStringLiteral("/films/Heat.mkv")},
                                             {FingerprintedRow::Kind::Episode, QStringLiteral("/tv/s.mkv")},
                                             {FingerprintedRow::Kind::Movie, QStringLiteral("/tv/s.mkv")}};
    const auto before = valueOf(libraryRowFingerprints(*session, rows));
    EXPECT_EQ(before.value(QStringLiteral("/films/Heat.mkv")),
              QStringLiteral("1|Heat|1995|949|null|Matched|null|null"));
    EXPECT_EQ(before.value(QStringLiteral("/tv/s.mkv")), std::nullopt);
    ASSERT_EQ(before.size(), 2);

    const auto episodeOnly = valueOf(libraryRowFingerprints(*session, {rows[1]}));
    EXPECT_EQ(episodeOnly.value(QStringLiteral("/tv/s.mkv")), QStringLiteral("1|Show|1|2|null|null|Unknown|null|40"));
    exec(*connection, "UPDATE library_episodes SET series_tvdb_id = 81189, match_status = 'Matched'");
    EXPECT_NE(valueOf(libraryRowFingerprints(*session, {rows[1]})), episodeOnly);
}

}  // namespace
