// Pushes to fake Jellyfin and Plex peers on 127.0.0.1 that keep their own
// playlists: a push writes or refills only the copy recorded for that very
// server and leaves every other playlist of the server as it was.
#include "app/home_media/playlists/playlist_push.h"
#include "app/core/online_mode.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/home_media/playlists/playlist_auto_sync.h"
#include "tests/home_media/playlist_fixture.h"
#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fake_plex_server.h"

namespace {

using namespace vlx;
using vlx::test::FakeMediaBrowserServer;
using vlx::test::FakePlexServer;
using Json = nlohmann::ordered_json;

// The fake peers and homeVideosPlaylist agree on the paths of a.mp4 and b.mp4, and that is how a
// pushed item is found on a peer. A test that wants a file missed or mapped changes the path on
// one side.
class PlaylistPushTest : public vlx::test::PlaylistTest {
protected:
    // Hands the pusher the id alone, so changes to the playlist object count only once they are
    // stored. A new pusher is made for each call, which means a second push knows about the first
    // through the database and not through memory. A push that was refused still has a value here,
    // with ok false and a message, and the caller checks those.
    PlaylistPushResult push(const Playlist& playlist, const ServerConnectionRow& target) {
        const PlaylistPusher pusher(database, secrets, *settings, clock);
        auto result = pusher.pushPlaylistToServer(playlist.id, target.serverType, target.id);
        EXPECT_TRUE(result.has_value()) << (result ? std::string() : result.error().toStdString());
        return result.value_or(PlaylistPushResult{});
    }

    // A Jellyfin peer that holds a.mp4 and b.mp4 under these paths.
    std::unique_ptr<FakeMediaBrowserServer> jellyfin(const std::string& a = "/home/u/Videos/a.mp4",
                                                     const std::string& b = "/home/u/Videos/b.mp4") {
        auto peer = std::make_unique<FakeMediaBrowserServer>(FakeMediaBrowserServer::Flavour::jellyfin, "jf-token");
        EXPECT_TRUE(peer->start());
        peer->setDocument("/Users", Json::array({{{"Id", "u1"}, {"Policy", {{"IsAdministrator", true}}}}}));
        // The ids "ia" and "ib" are what the tests look for in the copies, to check both content
        // and order.
        peer->setLibraryItems(
            "home", {{{"Id", "ia"}, {"Type", "Movie"}, {"Path", a}}, {{"Id", "ib"}, {"Type", "Movie"}, {"Path", b}}});
        return peer;
    }

    // This peer knows a.mp4 alone, under the key 11. Pushing the playlist of b and a therefore
    // gives a copy holding just "11", and the push still counts as ok. The machine name tells two
    // peers of one test apart.
    std::unique_ptr<FakePlexServer> plex(const std::string& machine) {
        auto peer = std::make_unique<FakePlexServer>("plex-token");
        EXPECT_TRUE(peer->start());
        peer->setContainer("/", {{"machineIdentifier", machine}});
        peer->setContainer("/library/sections", {{"Directory", {{{"key", "1"}, {"type", "movie"}}}}});
        peer->setSection("1", {{{"ratingKey", "11"},
                                {"type", "movie"},
                                {"title", "a"},
                                {"Media", {{{"Part", {{{"file", "/home/u/Videos/a.mp4"}}}}}}}}});
        return peer;
    }

    // Puts b before a, the reverse of the order in which the Jellyfin peer lists them, so a copy
    // in the server's order would not pass for one in the playlist's order.
    Playlist homeVideosPlaylist() {
        const qint64 b = homeVideo(QStringLiteral("/home/u/Videos/b.mp4"));
        const qint64 a = homeVideo(QStringLiteral("/home/u/Videos/a.mp4"));
        return playlistOf(QStringLiteral("Summer"), {mediaItem(b), mediaItem(a)});
    }
};

TEST_F(PlaylistPushTest, JellyfinFirstWritesThenRefillsItsOwnCopyOnly) {
    auto peer = jellyfin();
    // Holds the same item as the pushed playlist, so a push that picked its copy by content would
    // show up here.
    const std::string foreign = peer->addPlaylist("Someone else's", {"ia"});
    const ServerConnectionRow target =
        server(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("jf-token"));
    const Playlist playlist = homeVideosPlaylist();

    ASSERT_TRUE(push(playlist, target).ok);
    const Playlist linked = stored(playlist.id);
    EXPECT_EQ(linked.syncTarget, QStringLiteral("jellyfin"));
    const QString copyId = *linked.serverPlaylistId;
    // The copy follows the playlist's order, b and then a.
    EXPECT_EQ(peer->playlists().at(copyId.toStdString()).items(), (std::vector<std::string>{"ib", "ia"}));
    EXPECT_EQ(peer->playlists().at(copyId.toStdString()).title, "Summer");

    // The user reorders; the next push empties the same copy and fills it again.
    ASSERT_TRUE(*service->movePlaylistItem(playlist.id, 1, 0));
    ASSERT_TRUE(push(stored(playlist.id), target).ok);
    // The count covers both pushes: the one request is the first push creating its copy.
    EXPECT_EQ(peer->requestsTo("/Playlists").size(), 1U) << "a second push wrote another playlist";
    EXPECT_EQ(*stored(playlist.id).serverPlaylistId, copyId);
    EXPECT_EQ(peer->playlists().at(copyId.toStdString()).items(), (std::vector<std::string>{"ia", "ib"}));
    EXPECT_EQ(peer->playlists().at(foreign).items(), std::vector<std::string>{"ia"});
    // The foreign playlist and the one copy.
    EXPECT_EQ(peer->playlists().size(), 2U);
}

TEST_F(PlaylistPushTest, AnOldLinkNamingNoServerNeverEmptiesAnotherServersPlaylist) {
    auto first = plex("machine-a");
    auto second = plex("machine-b");
    // Server B holds a playlist of its own under the key that A's copy had.
    const std::string foreignKey = second->addPlaylist("Workout", {"11"});
    const ServerConnectionRow b =
        server(QStringLiteral("plex"), QStringLiteral("Office"), second->baseUrl(), QStringLiteral("plex-token"));
    Playlist playlist = homeVideosPlaylist();
    // The older form of a link: a server type and a playlist key, with nothing to say which
    // connection the key belongs to. Here the key happens to exist on server B too, under a
    // playlist that was never pushed from this library.
    playlist.syncTarget = QStringLiteral("plex");
    playlist.serverPlaylistId = QString::fromStdString(foreignKey);
    store(playlist);

    // The key cannot be tied to B, so the push has to write a new playlist instead of emptying the
    // one found under it.
    ASSERT_TRUE(push(stored(playlist.id), b).ok);
    const auto held = second->playlists();
    EXPECT_EQ(held.at(foreignKey).title, "Workout");
    EXPECT_EQ(held.at(foreignKey).items(), std::vector<std::string>{"11"});
    ASSERT_EQ(held.size(), 2U);
    // The stored key moves on to the new copy, so the next push to B refills that one.
    const QString newKey = *stored(playlist.id).serverPlaylistId;
    EXPECT_NE(newKey.toStdString(), foreignKey);
    EXPECT_EQ(held.at(newKey.toStdString()).items(), std::vector<std::string>{"11"});
    // Server A has no saved connection in this test, and the push to B must not reach it in any
    // way.
    EXPECT_TRUE(first->requests().empty());
    const auto links = readPlaylistServerLinks(stored(playlist.id));
    // One link is left and it names B's connection: the link without a server was not kept beside
    // it.
    ASSERT_EQ(links.size(), 1U);
    EXPECT_EQ(links[0].connId, b.id);
}

TEST_F(PlaylistPushTest, ACopyGoneFromTheServerIsWrittenAnew) {
    auto peer = plex("machine-a");
    const ServerConnectionRow target =
        server(QStringLiteral("plex"), QStringLiteral("Home"), peer->baseUrl(), QStringLiteral("plex-token"));
    Playlist playlist = homeVideosPlaylist();
    // The link names the right connection, but the peer holds no playlist at all, so 4242 leads
    // nowhere. recordPlaylistPush changes the object in memory, and store() then writes it.
    recordPlaylistPush(playlist, PlaylistServerLink{target.id, QStringLiteral("plex"), QStringLiteral("4242")});
    store(playlist);

    ASSERT_TRUE(push(stored(playlist.id), target).ok);
    ASSERT_EQ(peer->playlists().size(), 1U);
    // The dead key is replaced by that of the new copy. If it stayed, the following push would
    // look for 4242 again and write yet another playlist.
    EXPECT_EQ(*stored(playlist.id).serverPlaylistId, QString::fromStdString(peer->playlists().begin()->first));
}

TEST_F(PlaylistPushTest, APlaylistMadeWithoutItsIdAnsweredIsPushedAndNothingIsRecorded) {
    auto peer = plex("machine-a");
    // Replaces the peer's answer on this path with an empty container, so the request to create
    // the playlist succeeds without naming a key.
    peer->setDocument("/playlists", {{"MediaContainer", {{"size", 0}}}});
    const ServerConnectionRow target =
        server(QStringLiteral("plex"), QStringLiteral("Home"), peer->baseUrl(), QStringLiteral("plex-token"));
    const Playlist playlist = homeVideosPlaylist();

    // The push counts as done, yet neither a target nor a link is stored: without a key there is
    // nothing a later push could find the copy by.
    EXPECT_TRUE(push(playlist, target).ok);
    EXPECT_FALSE(stored(playlist.id).syncTarget.has_value());
    EXPECT_TRUE(readPlaylistServerLinks(stored(playlist.id)).empty());
}

TEST_F(PlaylistPushTest, AFileTheServerSeesUnderItsOwnPathIsFoundThatWay) {
    // The server sees a.mp4 below the connection's prefix, but b.mp4 (a share
    // of its own) where this machine keeps it.
    auto peer = jellyfin("/srv/media/a.mp4", "/home/u/Videos/b.mp4");
    LibraryRoot root;
    // With this root and the prefix set below, a.mp4 becomes /srv/media/a.mp4, which the peer has.
    // b.mp4 would become /srv/media/b.mp4, which it does not have, so the unmapped path has to be
    // tried as well.
    root.path = QStringLiteral("/home/u/Videos");
    ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    ServerConnectionRow target =
        server(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("jf-token"));
    target.mediaPathPrefix = QStringLiteral("/srv/media");
    // Written a second time with the id that server() returned, so the prefix lands on the saved
    // connection.
    ASSERT_TRUE(writeServerConnectionRow(*database, target));

    const Playlist playlist = homeVideosPlaylist();
    ASSERT_TRUE(push(playlist, target).ok);
    const QString copyId = *stored(playlist.id).serverPlaylistId;
    // Both are found, one by each kind of path, and the playlist's order is kept.
    EXPECT_EQ(peer->playlists().at(copyId.toStdString()).items(), (std::vector<std::string>{"ib", "ia"}));
}

// Three playlists stand for three cases: "Summer" has a copy to refill, "Winter" has a sync target
// but no copy yet, and "Only here" has no target and must stay off the server.
TEST_F(PlaylistPushTest, AnAutoSyncRunRefillsCopiesAndWritesPlaylistsNeverPushed) {
    auto peer = jellyfin();
    const std::string foreign = peer->addPlaylist("Someone else's", {"ia"});
    const ServerConnectionRow target =
        server(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("jf-token"));
    const Playlist pushedBefore = homeVideosPlaylist();
    ASSERT_TRUE(push(pushedBefore, target).ok);
    const QString copyId = *stored(pushedBefore.id).serverPlaylistId;
    ASSERT_TRUE(*service->movePlaylistItem(pushedBefore.id, 1, 0));
    // Read after the move, so the list is a, b and videos[1] is b. That is why "Winter" ends up
    // with "ib".
    const std::vector<PlaylistItem> videos = readPlaylistItems(stored(pushedBefore.id).itemsJson);
    Playlist neverPushed = playlistOf(QStringLiteral("Winter"), {videos[1]});
    // A target without a link names no connection, so the server has to be found by its type.
    neverPushed.syncTarget = QStringLiteral("jellyfin");
    store(neverPushed);
    const Playlist local = playlistOf(QStringLiteral("Only here"), videos);

    const PlaylistPusher pusher(database, secrets, *settings, clock);
    // The empty stop token never asks for a stop, so the run goes through to its end.
    const auto outcome = runPlaylistAutoSync(*database, pusher, {});
    ASSERT_TRUE(outcome.has_value()) << outcome.error().toStdString();
    EXPECT_EQ(outcome->pushed, 2);
    EXPECT_EQ(outcome->failed, 0);
    const auto held = peer->playlists();
    // The foreign playlist, the refilled copy of "Summer" and the new "Winter".
    ASSERT_EQ(held.size(), 3U);
    EXPECT_EQ(held.at(copyId.toStdString()).items(), (std::vector<std::string>{"ia", "ib"}));
    EXPECT_EQ(held.at(foreign).items(), std::vector<std::string>{"ia"});
    const auto winter = stored(neverPushed.id).serverPlaylistId;
    ASSERT_TRUE(winter.has_value());
    EXPECT_EQ(held.at(winter->toStdString()).title, "Winter");
    EXPECT_EQ(held.at(winter->toStdString()).items(), std::vector<std::string>{"ib"});
    // Not pushed, and not given a target by the run either.
    EXPECT_FALSE(stored(local.id).syncTarget.has_value());
}

TEST_F(PlaylistPushTest, SaysWhyNothingWasPushed) {
    // Has to exist before the pushes whose log lines are checked.
    vlx::test::LogCapture log;
    auto peer = jellyfin();
    const ServerConnectionRow target =
        server(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("jf-token"));
    // Both rows exist in the library, but the peers have no such paths. The message counts the
    // files looked for, hence "2 files".
    const Playlist unknown = playlistOf(
        QStringLiteral("Elsewhere"),
        {mediaItem(homeVideo(QStringLiteral("/x/1.mp4"))), mediaItem(homeVideo(QStringLiteral("/x/2.mp4")))});
    EXPECT_EQ(push(unknown, target).message,
              QStringLiteral("None of the 2 files were found on the server. If it sees your library under a different "
                             "path, set the media path prefix on the server connection in Settings → Server "
                             "Integrations."));
    // The two log lines spell the server differently, "jellyfin" here and "Plex" below, and the
    // test holds both spellings fixed.
    EXPECT_TRUE(log.contains(QStringLiteral("PlaylistService: jellyfin sync error: None of the 2 files")));
    auto plexPeer = plex("machine-a");
    const ServerConnectionRow plexTarget =
        server(QStringLiteral("plex"), QStringLiteral("Home"), plexPeer->baseUrl(), QStringLiteral("plex-token"));
    EXPECT_FALSE(push(unknown, plexTarget).ok);
    EXPECT_TRUE(log.contains(QStringLiteral("PlaylistService: Plex sync error: None of the 2 files")));
    // No library row has the id 9999, so there is no file to look for. The playlist fails with
    // another message than one whose files the server lacks.
    const Playlist orphaned = playlistOf(QStringLiteral("Orphans"), {mediaItem(9999)});
    EXPECT_EQ(push(orphaned, target).message,
              QStringLiteral("Jellyfin did not accept the playlist. Check the server is reachable and that its items "
                             "exist there."));
    // Never stored, so the pusher finds no row for this id.
    Playlist gone;
    gone.id = 777;
    EXPECT_EQ(push(gone, target).message, QStringLiteral("That playlist no longer exists."));

    // The number of requests before going offline. Finding it unchanged after the push shows that
    // the refusal comes before the server is contacted.
    const size_t asked = peer->requests().size();
    writeUseOnlineMode(*settings, false);
    EXPECT_EQ(push(unknown, target).message,
              QStringLiteral("VLX is in offline mode. Turn on online mode in Settings to push to Jellyfin."));
    EXPECT_EQ(peer->requests().size(), asked);
    // The failed pushes left no target behind, so a later automatic run would not take this
    // playlist for one that is synced.
    EXPECT_FALSE(stored(unknown.id).syncTarget.has_value());
}

}  // namespace
