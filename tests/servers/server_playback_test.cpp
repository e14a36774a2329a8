// "Watch here": the stream of the issue's own saved server, or the notice.
#include "app/servers/server_playback.h"

#include "tests/servers/saved_servers_fixture.h"
#include "tests/support/fake_plex_server.h"

namespace {

using vlx::servers::playFromServer;
using vlx::servers::ServerPlaybackItem;
using vlx::servers::ServerPlaybackKind;
using vlx::test::FakePlexServer;

// Builds on the saved-servers fixture, which supplies the connections object, savedRow and
// jellyfin that the tests below use. A server has to be both started here and saved as a row
// before playFromServer can find it by name.
class ServerPlayback : public vlx::test::SavedServersTest {
protected:
    // Starts the server with EXPECT_TRUE because the fatal ASSERT macros return without a value
    // and so do not compile in a function that returns a pointer. The caller owns the server and
    // has to keep it alive while its address is in use.
    std::unique_ptr<FakePlexServer> plexHolding701(const std::string& token, const std::string& part) {
        auto plex = std::make_unique<FakePlexServer>(token);
        EXPECT_TRUE(plex->start());
        // One item with one media version and one part. The part's key is the path that the stream
        // address is later built from, so giving two servers different parts shows which of them
        // was used.
        plex->setContainer("/library/metadata/701",
                           {{"Metadata", {{{"ratingKey", "701"}, {"Media", {{{"Part", {{{"key", part}}}}}}}}}}});
        return plex;
    }
};

TEST_F(ServerPlayback, StreamsFromTheIssuesOwnServerWithoutAskingAnyOther) {
    auto lounge = plexHolding701("tok-a", "/library/parts/1/a.mkv");
    // Both servers hold an item 701, so only the server name in the request can tell them apart.
    // The space in this token makes the escaping visible: "tok b" has to come out as tok%20b.
    auto attic = plexHolding701("tok b", "/library/parts/2/b.mkv");
    savedRow(QStringLiteral("plex"), QStringLiteral("Lounge"), lounge->baseUrl(), QStringLiteral("tok-a"));
    // This address is saved with a trailing slash, and the part key starts with one. The expected
    // stream address has a single slash between them.
    savedRow(QStringLiteral("plex"), QStringLiteral("Attic"), attic->baseUrl() + u'/', QStringLiteral("tok b"));

    const auto playback = playFromServer(*connections, true,
                                         {QStringLiteral("plex"), QStringLiteral("Attic"), QStringLiteral("701"), {}, {}});

    EXPECT_EQ(playback.kind, ServerPlaybackKind::play);
    EXPECT_EQ(playback.address, attic->baseUrl() + u"/library/parts/2/b.mkv?X-Plex-Token=tok%20b");
    // With both title fields empty the window falls back to "Server item".
    EXPECT_EQ(playback.windowTitle, QStringLiteral("Server item — from Plex"));
    // Has to be checked before the next call, which does send a request to this server.
    EXPECT_TRUE(lounge->requests().empty()) << "another Plex server was asked for the item";

    // An empty item id still leads to a request, for the bare "/library/metadata/" path. That
    // answer yields no part, so the result is noFile rather than a missing connection.
    const auto noFile = playFromServer(*connections, true, {QStringLiteral("plex"), QStringLiteral("Lounge"), {},
                                                            QStringLiteral("Server Film"), QStringLiteral("Local Film")});
    EXPECT_EQ(noFile.kind, ServerPlaybackKind::noFile);
    EXPECT_EQ(noFile.noticeTitle, QStringLiteral("VLX could not get a stream from Plex"));
    EXPECT_EQ(noFile.noticeText, QStringLiteral("The item has no file on Plex to play. The Plex button still opens it there."));
    EXPECT_EQ(lounge->requests().back().path, "/library/metadata/");
}

TEST_F(ServerPlayback, JellyfinStreamsAreFormedAndTheRestSayWhyNot) {
    auto den = jellyfin("jf key");
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl() + u'/', QStringLiteral("jf key"));
    savedRow(QStringLiteral("tautulli"), QStringLiteral("Stats"), den->baseUrl(), QStringLiteral("tt"));
    savedRow(QStringLiteral("emby"), QStringLiteral("No token"), den->baseUrl(), {});

    // Jellyfin addresses are put together from the saved row alone. The id "a b" and the key "jf
    // key" both hold a space, so each place where they are inserted has to be escaped.
    const auto stream = playFromServer(*connections, true, {QStringLiteral("jellyfin"), QStringLiteral("Den"),
                                                            QStringLiteral("a b"), {}, QStringLiteral("Local Film")});
    EXPECT_EQ(stream.kind, ServerPlaybackKind::play);
    EXPECT_EQ(stream.address, den->baseUrl() + u"/Videos/a%20b/stream?static=true&ApiKey=jf%20key&api_key=jf%20key");
    EXPECT_EQ(stream.windowTitle, QStringLiteral("Local Film — from Jellyfin"));

    // An item that cannot be played, with the online state it is tried under and the notice
    // expected for it.
    struct Refused {
        ServerPlaybackItem item;
        bool online;
        ServerPlaybackKind kind;
        QString text;
        QString title;
    };
    const QString missing = QStringLiteral("The server connection is missing or has no saved token. Check it under Servers.");
    // The tautulli row has a token but is not a type that plays. The first emby item finds a row
    // without a token. The second names Den, which is saved as jellyfin, so the type has to match
    // as well as the name. The last would play if online were true. A title shows the type word as
    // it stands when it has no display name, as with tautulli.
    for (const Refused& refused : std::vector<Refused>{
             {{QStringLiteral("tautulli"), QStringLiteral("Stats"), QStringLiteral("1"), {}, {}}, true,
              ServerPlaybackKind::noConnection, missing, QStringLiteral("VLX could not get a stream from tautulli")},
             {{QStringLiteral("emby"), QStringLiteral("No token"), QStringLiteral("1"), {}, {}}, true,
              ServerPlaybackKind::noConnection, missing, QStringLiteral("VLX could not get a stream from Emby")},
             {{QStringLiteral("emby"), QStringLiteral("Den"), QStringLiteral("1"), {}, {}}, true,
              ServerPlaybackKind::noConnection, missing, QStringLiteral("VLX could not get a stream from Emby")},
             {{QStringLiteral("jellyfin"), QStringLiteral("Den"), QStringLiteral("1"), {}, {}}, false,
              ServerPlaybackKind::offline, QStringLiteral("Turn on Online Mode to play the file from Jellyfin."),
              QStringLiteral("Online mode is off")}}) {
        const auto playback = playFromServer(*connections, refused.online, refused.item);
        EXPECT_EQ(playback.kind, refused.kind) << refused.item.serverName.toStdString();
        EXPECT_EQ(playback.noticeText, refused.text) << refused.item.serverName.toStdString();
        EXPECT_EQ(playback.noticeTitle, refused.title) << refused.item.serverName.toStdString();
        EXPECT_TRUE(playback.address.isEmpty());
    }
    // Covers the whole test, including the Jellyfin stream that did play: its address is formed
    // without contacting the server.
    EXPECT_TRUE(den->requests().empty()) << "a stream address was asked of the server";
}

}  // namespace
