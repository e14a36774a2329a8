/*
 * Pushes a playlist of local files to in-process Plex, Jellyfin and Emby doubles and checks what
 * reaches them. Each test fills a fake library, describes the server in a PlaylistPushTarget,
 * calls pushPlaylistToTarget and then reads the fake's request log and playlists. Files the server
 * does not hold are reported or passed over, and the rest have to arrive in playing order. The
 * Plex tests also cover path lookup and the reuse of an earlier copy, while the parameterised test
 * runs the same push against both media browser flavours.
 */
#include "app/servers/server_playlist_push.h"
#include "app/servers/saved_server_connections.h"

#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fake_plex_server.h"

#include <gtest/gtest.h>

namespace {

using vlx::servers::PlaylistPushTarget;
using vlx::servers::pushPlaylistToTarget;
using vlx::servers::ServerPlaylist;
using vlx::servers::ServerPlaylistCopy;
using vlx::test::FakeMediaBrowserServer;
using vlx::test::FakePlexServer;
using Json = nlohmann::ordered_json;

// Given both to the fakes and to the targets, so that the two sides agree on the token.
const char* const kPushToken = "push-token";

// A playlist of files the server sees where they are kept here.
ServerPlaylist eveningOf(const std::vector<QString>& paths) {
    ServerPlaylist playlist{QStringLiteral("Evening"), {}};
    // The two paths of a file are its mapped path on the server and its stored path here. Making
    // them equal means one lookup per file is enough.
    for (const QString& path : paths) playlist.files.push_back({path, path});
    return playlist;
}

// The order is deliberately not that of the fake libraries, which list a before b. A push that
// followed the library's order would therefore fail. No fake holds gone.mkv, so it stands for a
// file the server does not know.
const ServerPlaylist kEvening =
    eveningOf({QStringLiteral("/m/b.mkv"), QStringLiteral("/m/gone.mkv"), QStringLiteral("/m/a.mkv")});

// The key doubles as the title, which the tests do not look at. Lookup depends on the file path
// inside the single part.
Json plexFilmWithFile(const std::string& key, const std::string& file) {
    return {{"ratingKey", key}, {"type", "movie"}, {"title", key}, {"Media", {{{"Part", {{{"file", file}}}}}}}};
}

TEST(PlexPlaylistPush, SendsTheServersItemsOfTheFilesInPlayingOrder) {
    FakePlexServer server(kPushToken);
    ASSERT_TRUE(server.start());
    server.setContainer("/", {{"machineIdentifier", "mach-1"}});
    server.setContainer("/library/sections", {{"Directory", {{{"key", "1"}, {"type", "movie"}}}}});
    server.setSection("1", {plexFilmWithFile("701", "/m/a.mkv"), plexFilmWithFile("702", "/m/b.mkv"),
                            plexFilmWithFile("703", "/m/c.mkv")});
    // The user id is left empty here, which a Plex target accepts; the media browser test below
    // shows it being refused for Jellyfin.
    const PlaylistPushTarget target{
        QStringLiteral("plex"), server.baseUrl(), QString::fromLatin1(kPushToken), 4, {}, false, {}};

    const auto pushed = pushPlaylistToTarget(kEvening, target, {});

    ASSERT_TRUE(pushed.has_value()) << pushed.error().toStdString();
    EXPECT_EQ(pushed->serverPlaylistId, QStringLiteral("9001"));
    // An unknown file does not fail the push. It is left out of the playlist and handed back to
    // the caller.
    EXPECT_EQ(pushed->missingFiles, std::vector<QString>{QStringLiteral("/m/gone.mkv")});
    // The log also holds the lookups made before writing, so the writes are picked out by method.
    std::vector<FakePlexServer::Request> posts;
    for (const auto& request : server.requests()) {
        if (request.method == "POST") posts.push_back(request);
    }
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().path, "/playlists");
    // The playlist runs b, gone, a. File b is item 702 and a is 701, so the address lists 702
    // first, skips the missing one, and carries both items in a single request.
    EXPECT_EQ(posts.front().params.find("uri")->second,
              "server://mach-1/com.plexapp.plugins.library/library/metadata/702,"
              "server://mach-1/com.plexapp.plugins.library/library/metadata/701");
    EXPECT_EQ(posts.front().params.find("title")->second, "Evening");
    EXPECT_EQ(posts.front().params.find("type")->second, "video");
    EXPECT_EQ(posts.front().params.find("smart")->second, "0");
}

// Each file is asked for under its mapped path and then, when that differs,
// under its stored one; a server whose machine identifier cannot be read
// still gets the playlist.
TEST(PlexPlaylistPush, AsksForEachFileByPathAndGoesOnWithoutTheMachineIdentifier) {
    FakePlexServer server(kPushToken);
    ASSERT_TRUE(server.start());
    // Neither "/" nor the section list is given an answer here, so there is no machine identifier
    // to read. Item 701 is held under its stored path and 702 under its mapped one.
    server.setSection("1", {plexFilmWithFile("701", "/m/a.mkv"), plexFilmWithFile("702", "/srv/b.mkv")});
    const PlaylistPushTarget target{
        QStringLiteral("plex"), server.baseUrl(), QString::fromLatin1(kPushToken), 4, {}, false, {}};
    // Each pair is the mapped path followed by the stored path. File a is found only on the second
    // try, b on the first, and c is not held at all.
    const ServerPlaylist playlist{QStringLiteral("Evening"),
                                  {{QStringLiteral("/srv/a.mkv"), QStringLiteral("/m/a.mkv")},
                                   {QStringLiteral("/srv/b.mkv"), QStringLiteral("/m/b.mkv")},
                                   {QStringLiteral("/m/c.mkv"), QStringLiteral("/m/c.mkv")}}};

    const auto pushed = pushPlaylistToTarget(playlist, target, {});

    ASSERT_TRUE(pushed.has_value()) << pushed.error().toStdString();
    std::vector<std::string> asked;
    std::string uri;
    for (const auto& request : server.requests()) {
        if (request.path == "/library/all") asked.push_back(request.params.find("file")->second);
        if (request.method == "POST") uri = request.params.find("uri")->second;
    }
    // Traced through the pairs: /srv/a.mkv fails, so /m/a.mkv is asked. /srv/b.mkv succeeds, so
    // /m/b.mkv is not asked. The two paths of c are equal, so it is asked once.
    EXPECT_EQ(asked, (std::vector<std::string>{"/srv/a.mkv", "/m/a.mkv", "/srv/b.mkv", "/m/c.mkv"}));
    // The unread identifier leaves an empty host, which shows as three slashes after "server:".
    EXPECT_EQ(uri,
              "server:///com.plexapp.plugins.library/library/metadata/701,"
              "server:///com.plexapp.plugins.library/library/metadata/702");
    EXPECT_EQ(server.playlists().at(pushed->serverPlaylistId.toStdString()).items(),
              (std::vector<std::string>{"701", "702"}));
}

// The copy written before is emptied and filled again in the new order; a
// copy recorded without naming a server is taken only under its own title.
TEST(PlexPlaylistPush, RefillsItsOwnCopyAndLeavesAPlaylistOfAnotherTitle) {
    FakePlexServer server(kPushToken);
    ASSERT_TRUE(server.start());
    server.setContainer("/", {{"machineIdentifier", "mach-1"}});
    server.setContainer("/library/sections", {{"Directory", {{{"key", "1"}, {"type", "movie"}}}}});
    server.setSection("1", {plexFilmWithFile("701", "/m/a.mkv"), plexFilmWithFile("702", "/m/b.mkv")});
    const PlaylistPushTarget target{
        QStringLiteral("plex"), server.baseUrl(), QString::fromLatin1(kPushToken), 4, {}, false, {}};
    // Both playlists start with the same single item, so only their titles set them apart.
    const std::string own = server.addPlaylist("Evening", {"701"});
    const std::string other = server.addPlaylist("Workout", {"701"});

    const auto refilled =
        pushPlaylistToTarget(kEvening, target, {}, ServerPlaylistCopy{QString::fromStdString(own), false});
    ASSERT_TRUE(refilled.has_value()) << refilled.error().toStdString();
    // The id stays the same while the contents change from 701 to 702, 701, so the old entry is
    // not kept in front of the new ones.
    EXPECT_EQ(refilled->serverPlaylistId, QString::fromStdString(own));
    EXPECT_EQ(server.playlists().at(own).items(), (std::vector<std::string>{"702", "701"}));

    // The recorded id exists but its playlist is called Workout, not Evening. The push has to
    // write a new playlist instead of emptying that one.
    const auto written =
        pushPlaylistToTarget(kEvening, target, {}, ServerPlaylistCopy{QString::fromStdString(other), false});
    ASSERT_TRUE(written.has_value()) << written.error().toStdString();
    EXPECT_NE(written->serverPlaylistId, QString::fromStdString(other));
    // Taken once after the push, so that the untouched playlist and the new one are compared in
    // the same state.
    const auto held = server.playlists();
    EXPECT_EQ(held.at(other).items(), std::vector<std::string>{"701"});
    EXPECT_EQ(held.at(written->serverPlaylistId.toStdString()).items(), (std::vector<std::string>{"702", "701"}));
}

// One push to a media browser server. The pushed field is the expected outcome: false means an
// error and no write.
struct BrowserPushCase {
    const char* name;
    FakeMediaBrowserServer::Flavour flavour;
    const char* userId;
    std::vector<QString> files;
    bool pushed;
};

class MediaBrowserPlaylistPush : public ::testing::TestWithParam<BrowserPushCase> {};

TEST_P(MediaBrowserPlaylistPush, WritesAPlaylistOwnedByTheTargetsUser) {
    const BrowserPushCase& c = GetParam();
    const bool emby = c.flavour == FakeMediaBrowserServer::Flavour::emby;
    FakeMediaBrowserServer server(c.flavour, kPushToken);
    ASSERT_TRUE(server.start());
    // Listed as a then b, the reverse of the playing order asked for below.
    server.setLibraryItems("films", {{{"Id", "ia"}, {"Type", "Movie"}, {"Path", "/m/a.mkv"}},
                                     {{"Id", "ib"}, {"Type", "Movie"}, {"Path", "/m/b.mkv"}}});
    const PlaylistPushTarget target{emby ? QStringLiteral("emby") : QStringLiteral("jellyfin"),
                                    server.baseUrl(),
                                    QString::fromLatin1(kPushToken),
                                    5,
                                    QString::fromLatin1(c.userId),
                                    false,
                                    {}};

    const auto pushed = pushPlaylistToTarget(eveningOf(c.files), target, {});

    const auto posts = server.requestsTo("/Playlists");
    // The error is read only when there is no value, because the message is also built around a
    // successful result if the expectation was a refusal.
    ASSERT_EQ(pushed.has_value(), c.pushed) << (pushed ? std::string() : pushed.error().toStdString());
    // A refused push has to stop before writing, so that no empty or ownerless playlist is left on
    // the server.
    if (!c.pushed) {
        EXPECT_TRUE(posts.empty()) << "a refused push wrote a playlist";
        return;
    }
    EXPECT_EQ(pushed->serverPlaylistId, QStringLiteral("pl-1"));
    ASSERT_EQ(posts.size(), 1u);
    const Json body = Json::parse(posts.front().body);
    // Two plain strings make a JSON array here. The library builds an object from a braced list
    // only when every element is itself a pair starting with a string.
    EXPECT_EQ(body.at("Ids"), (Json{"ib", "ia"}));
    EXPECT_EQ(body.at("UserId"), c.userId);
    EXPECT_EQ(body.at("Name"), "Evening");
    // Emby is also sent the ids in the query, joined by commas, and they have to be in the same
    // order as in the body.
    if (emby) {
        EXPECT_EQ(posts.front().params.find("Ids")->second, "ib,ia");
    }
    // The item lookup names the same user as the write, so files are matched within that user's
    // view of the library.
    EXPECT_EQ(server.requestsTo("/Items").front().params.find("UserId")->second, c.userId);
}

// Two files the fake holds around one that it does not, so a successful push also shows that the
// unknown file is skipped.
const std::vector<QString> kTwoKnownFiles{QStringLiteral("/m/b.mkv"), QStringLiteral("/m/gone.mkv"),
                                          QStringLiteral("/m/a.mkv")};

// The last two cases are the refusals: an empty user id, and a playlist in which no file is known.
// Compare the latter with kTwoKnownFiles, where one unknown file among three does not stop the
// push. The case name becomes part of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaBrowserPlaylistPush,
    ::testing::Values(BrowserPushCase{"jellyfin", FakeMediaBrowserServer::Flavour::jellyfin, "u-admin", kTwoKnownFiles,
                                      true},
                      BrowserPushCase{"emby", FakeMediaBrowserServer::Flavour::emby, "u-admin", kTwoKnownFiles, true},
                      BrowserPushCase{"noUser", FakeMediaBrowserServer::Flavour::jellyfin, "", kTwoKnownFiles, false},
                      BrowserPushCase{"noKnownFile",
                                      FakeMediaBrowserServer::Flavour::jellyfin,
                                      "u-admin",
                                      {QStringLiteral("/m/gone.mkv")},
                                      false}),
    [](const ::testing::TestParamInfo<BrowserPushCase>& info) { return std::string(info.param.name); });

}  // namespace
