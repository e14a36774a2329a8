/*
 * Builds a fresh library, secret store, settings file and playlist service in a temporary folder
 * for each test. The helpers write rows straight into the library and hand back ids or saved rows,
 * which tests then change through the service and read again with stored(). SetUp has to run
 * before the helpers that touch the library or the secrets, because it fills the pointers they
 * use. The service and the tests share one hand-moved clock, so a change can be recognised by its
 * time.
 */
#pragma once

// Playlists on a real encrypted library with a real secure store in a
// temporary folder; Home videos, an episode and a film to put in them.

#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/queries/feature_queries.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_connections.h"
#include "app/home_media/playlists/playlist_service.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {

class PlaylistTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this calls it first. If the temporary folder is not valid,
    // the fatal failure makes googletest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        secrets = plainSecureStoreIn(dir.filePath(QStringLiteral("support")));
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        service = std::make_unique<PlaylistService>(database, clock);
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    qint64 homeVideo(const QString& path) {
        LibraryMediaItem item;
        item.filePath = path;
        item.fileName = path.section(u'/', -1);
        item.extension = QStringLiteral(".mp4");
        item.mediaType = QStringLiteral("HomeVideo");
        // The save fills in the id, which is why it is read from the item afterwards.
        EXPECT_TRUE(saveLibraryMediaItem(*database, item).has_value());
        return item.id;
    }
    qint64 episode(const QString& path) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral(".mkv");
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    qint64 film(const QString& path) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral(".mkv");
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }

    // A stored playlist holding these items (and these raw link columns).
    Playlist playlistOf(const QString& name, const std::vector<PlaylistItem>& items) {
        auto made = service->createPlaylist(QStringLiteral("Mixed"), name);
        EXPECT_TRUE(made.has_value());
        Playlist playlist = *made;
        // Stamped with the fixture's clock: a test that advances the clock afterwards can tell a
        // later change from this one by lastModified.
        setPlaylistItems(playlist, items, clock.now());
        EXPECT_TRUE(savePlaylist(*database, playlist).has_value());
        return playlist;
    }
    // Two layers are unwrapped: the outer one says whether the query worked, the inner one whether
    // the row exists. If either is empty the expectation fails and the caller gets a default
    // Playlist.
    Playlist stored(qint64 id) {
        auto row = database->run([id](DbSession& session) { return playlistById(session, id); });
        EXPECT_TRUE(row.has_value() && row->has_value());
        return row && *row ? **row : Playlist{};
    }
    // Saves the row with the columns as the test set them, without going through the service, so
    // old or unreadable contents can be stored on purpose.
    void store(Playlist playlist) { ASSERT_TRUE(savePlaylist(*database, playlist).has_value()); }

    // A saved server row of this type, its token in the secure store.
    ServerConnectionRow server(const QString& type, const QString& name, const QString& url, const QString& token) {
        ServerConnectionRow row;
        row.serverType = type;
        row.name = name;
        row.url = url;
        // The key is made from the name, so "Den" gives "cvn_server_Den". Two servers in one test
        // need different names, for this key and for the search below.
        row.tokenKey = QStringLiteral("cvn_server_%1").arg(name);
        EXPECT_TRUE(secrets->writeSecret(*row.tokenKey, token));
        EXPECT_TRUE(writeServerConnectionRow(*database, row));
        // The rows are read back to return the saved one with its id, which pushes and links refer
        // to.
        auto rows = database->run([](DbSession& session) { return allServerConnections(session); });
        EXPECT_TRUE(rows.has_value());
        for (const ServerConnectionRow& saved : *rows)
            if (saved.name == name) return saved;
        return row;
    }

    // Without a title the field stays unset, as opposed to an empty text.
    static PlaylistItem mediaItem(qint64 id, const char* title = nullptr) {
        PlaylistItem item;
        item.type = QStringLiteral("media");
        item.id = id;
        if (title) item.title = QString::fromUtf8(title);
        return item;
    }

    // Declared first and so destroyed last: the folder is removed after the members that have
    // files in it are gone.
    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PlaylistService> service;
};

}  // namespace vlx::test
