/*
 * Checks how playlists are changed through the service, how their stored columns are read, and how
 * library paths are turned into server paths. The playlist tests change a row and read it back
 * from the database, so what a call returns and what it stored are checked apart. A false result
 * stands for a change that did not apply, such as an index outside the list, and not for a failed
 * call. The link and path tests need no database and work on plain values.
 */
#include "app/home_media/playlists/playlist_service.h"
#include "app/home_media/playlists/server_path_mapper.h"
#include "tests/home_media/playlist_fixture.h"

namespace {

using namespace vlx;
using vlx::test::PlaylistTest;

// Keeps the order and repeated ids, so a list with the same item twice can be compared exactly.
std::vector<qint64> itemIds(const Playlist& playlist) {
    std::vector<qint64> ids;
    for (const PlaylistItem& item : readPlaylistItems(playlist.itemsJson)) ids.push_back(item.id);
    return ids;
}

// "to" is a gap in the list as it stands before the move: with three items, 3 means behind the
// last one.
struct MoveCase {
    int from;
    int to;
    std::vector<qint64> order;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second googletest
// base class beside the one from PlaylistTest.
class PlaylistMoves : public PlaylistTest, public testing::WithParamInterface<MoveCase> {};

// For {0, 3} the list is 1, 2, 3 and the drop is behind 3. Taking 1 out shifts that place down to
// index 2, which gives 2, 3, 1. Using 3 unadjusted would point past the two items left.
TEST_P(PlaylistMoves, MovesCountingTheDropBeforeTheItemIsTakenOut) {
    const MoveCase c = GetParam();
    const Playlist playlist = playlistOf(QStringLiteral("Trip"), {mediaItem(1), mediaItem(2), mediaItem(3)});
    // Moves the clock away from the time playlistOf stamped, so an equal lastModified below can
    // only come from the move.
    clock.advance(std::chrono::minutes(5));
    const auto moved = service->movePlaylistItem(playlist.id, c.from, c.to);
    ASSERT_TRUE(moved.has_value());
    const Playlist after = stored(playlist.id);
    EXPECT_EQ(itemIds(after), c.order);
    // Whether a move counts depends on "from" alone. {1, 1} leaves the order as it was and is
    // still reported and stamped as a change.
    EXPECT_EQ(*moved, c.from >= 0 && c.from < 3);
    EXPECT_EQ(after.lastModified == clock.now(), *moved);
}

// A drop too far down, as in {0, 9}, lands at the end just like {0, 3}. A "from" of 3 or -1 names
// no item, so order and time stay as they were.
INSTANTIATE_TEST_SUITE_P(Cases, PlaylistMoves,
                         testing::Values(MoveCase{0, 3, {2, 3, 1}}, MoveCase{2, 0, {3, 1, 2}},
                                         MoveCase{1, 1, {1, 2, 3}}, MoveCase{0, 9, {2, 3, 1}},
                                         MoveCase{3, 0, {1, 2, 3}}, MoveCase{-1, 0, {1, 2, 3}}));

TEST_F(PlaylistTest, RemovesOneItemAndCountsTheRest) {
    // Item 1 is in the list twice: removing goes by position, so taking out index 1 leaves both of
    // them.
    const Playlist playlist = playlistOf(QStringLiteral("Trip"), {mediaItem(1), mediaItem(2), mediaItem(1)});
    ASSERT_TRUE(*service->removePlaylistItem(playlist.id, 1));
    EXPECT_EQ(itemIds(stored(playlist.id)), (std::vector<qint64>{1, 1}));
    EXPECT_EQ(stored(playlist.id).itemCount, 2);
    // Two items are left, so index 2 is just past the end. That and an unknown playlist both give
    // false, not an error.
    EXPECT_FALSE(*service->removePlaylistItem(playlist.id, 2));
    EXPECT_FALSE(*service->removePlaylistItem(playlist.id + 100, 0));
}

TEST_F(PlaylistTest, AnUnreadableItemListIsNeverRewritten) {
    int made = 0;
    // An object instead of a list, an id written as text, a list with a bare number after a good
    // entry, and no JSON at all. One bad entry is enough to refuse the whole list.
    for (const char* unreadable : {R"({"type":"movie"})", R"([{"type":"movie","id":"12"}])",
                                   R"([{"type":"movie","id":1},3])", "not json"}) {
        Playlist playlist = playlistOf(QStringLiteral("Broken %1").arg(++made), {});
        playlist.itemsJson = QString::fromUtf8(unreadable);
        // A count that does not match the contents, so a change that counted the items anew would
        // be noticed.
        playlist.itemCount = 4;
        store(playlist);
        EXPECT_FALSE(decodePlaylistItemsStrictly(playlist.itemsJson).has_value()) << unreadable;
        EXPECT_FALSE(*service->movePlaylistItem(playlist.id, 0, 1));
        EXPECT_FALSE(*service->removePlaylistItem(playlist.id, 0));
        EXPECT_EQ(stored(playlist.id).itemsJson, QString::fromUtf8(unreadable));
        EXPECT_EQ(stored(playlist.id).itemCount, 4);
        // The call itself succeeds and gives an empty list, since no item can be read.
        EXPECT_TRUE(service->playlistFilePaths(stored(playlist.id))->isEmpty());
    }
    // Null or missing fields are still readable, unlike fields of the wrong kind: the first entry
    // has a null type and id, the second has no type.
    EXPECT_EQ(decodePlaylistItemsStrictly(QStringLiteral(R"([{"type":null,"id":null},{"id":3,"title":"x"}])"))->size(), 2U);
}

TEST_F(PlaylistTest, FilePathsFollowTheItemsWhoseRowsStillExist) {
    const qint64 video = homeVideo(QStringLiteral("/home/u/Videos/beach.mp4"));
    const qint64 gone = homeVideo(QStringLiteral("/home/u/Videos/gone.mp4"));
    const qint64 ep = episode(QStringLiteral("/tv/Show/S01E01.mkv"));
    const qint64 movie = film(QStringLiteral("/films/Arrival.mkv"));
    // Deleted behind the playlist's back, so its item points at a row that is gone.
    ASSERT_TRUE(database->run([gone](DbSession& s) { return s.execute("DELETE FROM library_media_items WHERE id = ?", {gone}); }));
    PlaylistItem episodeItem{QStringLiteral("episode"), ep, std::nullopt};
    PlaylistItem filmItem{QStringLiteral("movie"), movie, std::nullopt};
    // The id belongs to a real episode, but the type "show" does not, so this item must not yield
    // the episode's path.
    PlaylistItem other{QStringLiteral("show"), ep, std::nullopt};
    const Playlist playlist =
        playlistOf(QStringLiteral("Mix"), {filmItem, mediaItem(gone), other, mediaItem(video), episodeItem});
    // Five items give three paths, in playlist order. The deleted video and the "show" are passed
    // over without leaving a gap.
    EXPECT_EQ(*service->playlistFilePaths(playlist),
              (QStringList{QStringLiteral("/films/Arrival.mkv"), QStringLiteral("/home/u/Videos/beach.mp4"),
                           QStringLiteral("/tv/Show/S01E01.mkv")}));
}

TEST_F(PlaylistTest, ANewPlaylistNeedsAFreeName) {
    // The name is stored trimmed, which is why plain "Trip" is taken afterwards. A name of blanks
    // is empty once trimmed and is refused too.
    EXPECT_EQ(service->createPlaylist(QStringLiteral("Mixed"), QStringLiteral("  Trip ")).value().name,
              QStringLiteral("Trip"));
    EXPECT_FALSE(service->createPlaylist(QStringLiteral("Mixed"), QStringLiteral("Trip")).has_value());
    EXPECT_FALSE(service->createPlaylist(QStringLiteral("Mixed"), QStringLiteral("   ")).has_value());
}

TEST(PlaylistServerLinks, FindsTheLinkOfTheConnectionElseOneNamingNone) {
    Playlist playlist;
    playlist.serverLinksJson =
        QStringLiteral(R"([{"connId":3,"type":"plex","id":"a"},{"connId":null,"type":"plex","id":"b"}])");
    // Connection 3 has its own link, "a". Connection 5 has none and gets "b", the one naming no
    // connection, but never "a", which belongs to another server. The type has to match in either
    // case.
    EXPECT_EQ(findServerLink(playlist, 3, QStringLiteral("plex"))->id, QStringLiteral("a"));
    EXPECT_EQ(findServerLink(playlist, 5, QStringLiteral("plex"))->id, QStringLiteral("b"));
    EXPECT_FALSE(findServerLink(playlist, 5, QStringLiteral("jellyfin")).has_value());
    // A row with just the older columns is read as one link without a connection, so the caller
    // can tell that the server it belongs to is unknown.
    Playlist older;
    older.syncTarget = QStringLiteral("jellyfin");
    older.serverPlaylistId = QStringLiteral("x");
    const auto found = findServerLink(older, 9, QStringLiteral("jellyfin"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, QStringLiteral("x"));
    EXPECT_FALSE(found->connId.has_value());
}

struct MapCase {
    const char* prefix;
    const char* path;
    const char* mapped;
};

class ServerPaths : public testing::TestWithParam<MapCase> {};

TEST_P(ServerPaths, MapsUnderTheLongestRoot) {
    const MapCase c = GetParam();
    // "D:\TV" is also the beginning of the text "D:\TV Shows", so a root has to match whole folder
    // names. One root ends in a separator and one is blank: the first must still match, and the
    // blank one must not match everything.
    const ServerPathMapper mapper(QString::fromUtf8(c.prefix),
                                  {QStringLiteral("D:\\Media\\TV"), QStringLiteral("D:\\TV"), QStringLiteral("D:\\TV Shows\\"),
                                   QStringLiteral("/srv/Trip"), QStringLiteral("  ")});
    EXPECT_EQ(mapper.map(QString::fromUtf8(c.path)), QString::fromUtf8(c.mapped));
}

// A drive path matches regardless of case, while /srv/trip does not match the root /srv/Trip. The
// root itself becomes the bare prefix, and a prefix ending in a slash does not get a second one.
// With a blank prefix, or below no root, the path comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerPaths,
    testing::Values(MapCase{"/data/tv", "D:\\Media\\TV\\Show\\S01E01.mkv", "/data/tv/Show/S01E01.mkv"},
                    MapCase{"/data/tv/", "d:\\media\\tv\\Show\\a.mkv", "/data/tv/Show/a.mkv"},
                    MapCase{"/data", "D:\\TV Shows\\x.mkv", "/data/x.mkv"},
                    MapCase{"/data", "D:\\TV", "/data"},
                    MapCase{"/data", "D:\\Other\\x.mkv", "D:\\Other\\x.mkv"},
                    MapCase{"  ", "D:\\TV\\x.mkv", "D:\\TV\\x.mkv"},
                    MapCase{"/data", "/srv/Trip/a.mp4", "/data/a.mp4"},
                    MapCase{"/data", "/srv/trip/a.mp4", "/srv/trip/a.mp4"}));

}  // namespace
