// Playlists: every column through a real file, the refusal of a taken name, a
// save by a vanished id, the item and server-link documents, and the export
// form with its restore.
#include "app/db/tables/playlists.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using PlaylistsTest = LibraryFileTest;

Playlist named(const QString& name) {
    Playlist playlist;
    playlist.name = name;
    playlist.createdAt = sampleTime();
    playlist.lastModified = sampleTime();
    return playlist;
}

TEST_F(PlaylistsTest, EveryColumnRoundTrips) {
    Playlist playlist = VLX_TEST_FILLED(Playlist, VLX_PLAYLISTS_COLUMNS);
    ASSERT_TRUE(savePlaylist(db(), playlist));
    EXPECT_EQ(modelText<Playlists>(onlyRow<Playlists>()), modelText<Playlists>(playlist));

    Playlist created = named(QStringLiteral("Evening"));
    ASSERT_TRUE(savePlaylist(db(), created));
    const Playlist stored = onlyRow<Playlists>("name = 'Evening'");
    EXPECT_EQ(stored.itemsJson, QStringLiteral("[]"));
    EXPECT_EQ(stored.serverLinksJson, QStringLiteral("[]"));
    EXPECT_EQ(stored.itemCount, 0);
    EXPECT_EQ(stored.mediaType, QStringLiteral("Mixed"));
    EXPECT_EQ(stored.description, std::nullopt);
}

TEST_F(PlaylistsTest, ANameAnotherPlaylistHoldsIsRefusedAndThatPlaylistStays) {
    Playlist first = named(QStringLiteral("Favourites"));
    addPlaylistItems(first, {{QStringLiteral("movie"), 12, QStringLiteral("Heat")}}, sampleTime(1));
    ASSERT_TRUE(savePlaylist(db(), first));

    Playlist second = named(QStringLiteral("Favourites"));
    auto refused = savePlaylist(db(), second);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, DbError::Kind::RefusedWrite);
    EXPECT_EQ(refused.error().message, QStringLiteral("There is already a playlist named \"Favourites\". "
                                                      "Choose another name; nothing was saved."));
    EXPECT_EQ(second.id, 0);

    // Renaming another stored playlist to the taken name is refused the same way.
    Playlist other = named(QStringLiteral("Other"));
    ASSERT_TRUE(savePlaylist(db(), other));
    other.name = QStringLiteral("Favourites");
    ASSERT_FALSE(savePlaylist(db(), other).has_value());

    const Playlist kept = onlyRow<Playlists>("name = 'Favourites'");
    EXPECT_EQ(kept.id, first.id);
    EXPECT_EQ(kept.itemCount, 1);
    // Saving a playlist under its own name is no conflict.
    first.description = QStringLiteral("kept");
    auto resaved = savePlaylist(db(), first);
    ASSERT_TRUE(resaved.has_value());
    EXPECT_EQ(resaved->kind, SaveOutcome::Kind::Updated);
}

TEST_F(PlaylistsTest, ASaveByAnIdWhoseRowIsGoneIsReportedNotStored) {
    Playlist playlist = named(QStringLiteral("Gone"));
    ASSERT_TRUE(savePlaylist(db(), playlist));
    exec(connection(), "DELETE FROM playlists");
    playlist.description = QStringLiteral("edited after the delete");
    auto outcome = savePlaylist(db(), playlist);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, SaveOutcome::Kind::Missing);
    EXPECT_FALSE(outcome->stored());
    EXPECT_TRUE(rows<Playlists>().empty());
}

TEST(PlaylistItems, AddingSkipsItemsAlreadyListedAndRewritesTheCount) {
    Playlist playlist = named(QStringLiteral("Mix"));
    PlaylistItem one{QStringLiteral("episode"), 1, QStringLiteral("Pilot")};
    PlaylistItem two{QStringLiteral("episode"), 2, std::nullopt};
    PlaylistItem three{QStringLiteral("episode"), 3, QStringLiteral("Third")};
    EXPECT_EQ(addPlaylistItems(playlist, {one, two}, sampleTime(1)), 2);
    EXPECT_EQ(addPlaylistItems(playlist, {one, three, three}, sampleTime(2)), 1);
    EXPECT_EQ(playlist.itemCount, 3);
    EXPECT_EQ(playlist.lastModified, sampleTime(2));
    EXPECT_EQ(playlist.itemsJson, QStringLiteral(R"([{"type":"episode","id":1,"title":"Pilot"},)"
                                                 R"({"type":"episode","id":2,"title":null},)"
                                                 R"({"type":"episode","id":3,"title":"Third"}])"));
    std::vector<QString> identities;
    for (const PlaylistItem& item : readPlaylistItems(playlist.itemsJson)) identities.push_back(item.identity());
    EXPECT_EQ(identities, (std::vector<QString>{QStringLiteral("episode:1"), QStringLiteral("episode:2"),
                                                QStringLiteral("episode:3")}));
}

TEST(PlaylistItems, ReadingFallsBackOneEntryAtATime) {
    const auto items = readPlaylistItems(QStringLiteral(R"([{"id":4},{"type":"movie"},7,{"type":"movie","id":9}])"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].identity(), QStringLiteral("episode:4"));
    EXPECT_EQ(items[1].identity(), QStringLiteral("movie:0"));
    EXPECT_EQ(items[2].identity(), QStringLiteral("movie:9"));
    EXPECT_TRUE(readPlaylistItems(QStringLiteral("{\"type\":\"movie\"}")).empty());
    EXPECT_TRUE(readPlaylistItems(QStringLiteral("not json")).empty());
}

TEST(PlaylistLinks, PushesPerConnectionReplaceOnlyTheirOwnLink) {
    Playlist playlist = named(QStringLiteral("Pushed"));
    recordPlaylistPush(playlist, {1, QStringLiteral("plex"), QStringLiteral("a1")});
    recordPlaylistPush(playlist, {2, QStringLiteral("plex"), QStringLiteral("b1")});
    recordPlaylistPush(playlist, {1, QStringLiteral("plex"), QStringLiteral("a2")});
    EXPECT_EQ(playlist.serverLinksJson, QStringLiteral(R"([{"connId":2,"type":"plex","id":"b1"},)"
                                                       R"({"connId":1,"type":"plex","id":"a2"}])"));
    EXPECT_EQ(playlist.syncTarget, QStringLiteral("plex"));
    EXPECT_EQ(playlist.serverPlaylistId, QStringLiteral("a2"));
}

TEST(PlaylistLinks, ReadingDropsBrokenEntriesAndKnowsTheOlderSingleLink) {
    Playlist playlist = named(QStringLiteral("Read"));
    playlist.serverLinksJson =
        QStringLiteral(R"([{"connId":"7","type":"jellyfin","id":55},{"type":"plex","id":""},{"id":"x"},"text",)"
                       R"({"connId":"seven","type":"emby","id":"e"}])");
    const auto links = readPlaylistServerLinks(playlist);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].connId, 7);
    EXPECT_EQ(links[0].id, QStringLiteral("55"));
    EXPECT_EQ(links[1].connId, std::nullopt);

    // A row from before the link list: its one link stands in its sync columns.
    Playlist older = named(QStringLiteral("Older"));
    older.serverLinksJson = QStringLiteral("broken");
    older.syncTarget = QStringLiteral("plex");
    older.serverPlaylistId = QStringLiteral("p9");
    const auto legacy = readPlaylistServerLinks(older);
    ASSERT_EQ(legacy.size(), 1u);
    EXPECT_EQ(legacy[0].type, QStringLiteral("plex"));
    EXPECT_EQ(legacy[0].connId, std::nullopt);
    // A push to a Plex connection takes the place of that link.
    recordPlaylistPush(older, {3, QStringLiteral("plex"), QStringLiteral("p10")});
    EXPECT_EQ(readPlaylistServerLinks(older).size(), 1u);
}

TEST(PlaylistExport, KeepsItsMemberOrderAndRestoresEveryValue) {
    Playlist playlist = VLX_TEST_FILLED(Playlist, VLX_PLAYLISTS_COLUMNS);
    const nlohmann::ordered_json json = playlistExportJson(playlist);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"name", "description", "mediaType", "itemsJson", "itemCount", "createdAt",
                                        "lastModified", "syncTarget", "serverPlaylistId", "serverLinksJson"}));
    auto restored = playlistFromExportJson(nlohmann::ordered_json::parse(json.dump()));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(modelText<Playlists>(*restored), modelText<Playlists>(playlist));

    auto sparse = playlistFromExportJson(nlohmann::ordered_json{{"serverLinksJson", {{"type", "plex"}}}});
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->name, QString());
    EXPECT_EQ(sparse->mediaType, QStringLiteral("Mixed"));
    EXPECT_EQ(sparse->itemsJson, QStringLiteral("[]"));
    EXPECT_EQ(sparse->serverLinksJson, QStringLiteral("[]"));
}

}  // namespace
