/*
 * Checks how the episode list of a show is read from the media servers a user has saved: which
 * show is picked, where the token travels, which server answers and which certificates are
 * accepted. The fixture writes each token to the secure store and the row naming it to the
 * database; a fetch then reads both back and asks the servers over HTTP until one has a list. The
 * fake servers record their requests, so the tests can check what was sent as well as what came
 * back. Each fake is started before its address is saved.
 */
#include "app/core/secure_storage.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/server_episode_lists.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"
#include "tests/support/fake_media_server.h"
#include "tests/support/fake_picture_server.h"

namespace vlx::test {
namespace {

using ServerKind = FakeMediaServer::Kind;

// Returns the bytes unchanged. Used for both transforms of the store, so the tests do not depend
// on the platform's own protection of secrets. The lambda names its return type because the bytes
// have to be converted to a Result.
SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
}

// Each episode stands for a case: 1x2 has no overview, which must come out as an empty string; the
// third has no number and must be left out of lists; and 2x1 repeats the number 1 in another
// season. So season 1 yields two entries and the whole show three.
FakeMediaServer::Show harbourLights(const std::string& id = "501") {
    return {id,
            "Harbour Lights",
            {{1, 1, "The Keeper", "The keeper takes the light."},
             {1, 2, "Fog Bell", std::nullopt},
             {1, std::nullopt, "Behind the Light", "A look behind the scenes."},
             {2, 1, "Return Tide", "The tide brings a stranger."}}};
}

// The defaults are those of an ordinary server: no self-signed certificate allowed and none
// pinned. The certificate test below shows that both fields must be set for such a certificate to
// be accepted.
struct Certificate {
    bool allowSelfSigned = false;
    std::optional<QString> pin;
};

// Episode lists read from saved servers: a real encrypted database holding the
// server rows, a real secure store holding their tokens and real HTTP to local
// servers.
class ServerEpisodesTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        secrets = std::make_shared<VlxSecureStorage>(dir.filePath(QStringLiteral("secrets")),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
    }

    void saveServer(const QString& type, const QString& url, const QString& token) {
        saveServer(type, url, token, Certificate{});
    }
    // The token goes to the secure store and the row holds only the key to it. A failed ASSERT
    // here leaves this helper but not the calling test, which goes on after the failure is
    // recorded.
    void saveServer(const QString& type, const QString& url, const QString& token, const Certificate& certificate) {
        ServerConnectionRow row;
        row.serverType = type;
        row.name = type + QStringLiteral(" at home");
        row.url = url;
        // The counter gives each saved server a key of its own, server_token_1, server_token_2 and
        // so on, so two servers of the same type cannot overwrite each other's token.
        row.tokenKey = QStringLiteral("server_token_%1").arg(++servers);
        row.allowSelfSignedCert = certificate.allowSelfSigned;
        row.pinnedCertSha256 = certificate.pin;
        ASSERT_TRUE(secrets->writeSecret(*row.tokenKey, token));
        ASSERT_TRUE(writeServerConnectionRow(*database, row));
    }

    // A season of nullopt asks for the whole show. The source is built anew for each call, so
    // servers saved between two calls are seen by the second. An empty result means that no saved
    // server gave a list.
    std::optional<std::vector<ServerEpisodeEntry>> fetch(const QString& show, std::optional<int> season) {
        return MetadataSource(*database, secureStoreReader(secrets), http).fetchEpisodeList(show, season);
    }

    std::shared_ptr<VlxSecureStorage> secrets;
    HttpClient http;
    int servers = 0;
};

// Tuples bring equality and can be printed by the test library, so a whole list is compared in one
// check, order included.
std::vector<std::tuple<int, QString, QString>> entriesOf(const std::vector<ServerEpisodeEntry>& list) {
    std::vector<std::tuple<int, QString, QString>> entries;
    for (const ServerEpisodeEntry& entry : list) entries.emplace_back(entry.episodeNumber, entry.name, entry.overview);
    return entries;
}

TEST(PickBestShow, PrefersTheExactTitleThenOneThatBeginsWithTheNameThenTheFirst) {
    // Only id and title are filled in; the title may be missing, as a server item need not have
    // one.
    const auto show = [](const char* id, std::optional<QString> title) {
        return MediaServerItem{QString::fromLatin1(id), std::move(title), {}, {}, {}};
    };
    struct Case {
        std::vector<MediaServerItem> shows;
        std::optional<QString> picked;
    };
    // In the first case the exact title wins although a title beginning with the name comes
    // earlier; spaces around it and letter case do not count. In the second, The Harbour does not
    // begin with the name, so the later show wins. In the third nothing matches and the first show
    // is taken, even without a title. No shows give no pick.
    const std::vector<Case> cases{
        {{show("1", QStringLiteral("Harbour Lights (UK)")), show("2", QStringLiteral("  harbour LIGHTS "))},
         QStringLiteral("2")},
        {{show("1", QStringLiteral("The Harbour")), show("2", QStringLiteral("Harbour Lights (US)"))},
         QStringLiteral("2")},
        {{show("1", std::nullopt), show("2", QStringLiteral("Lighthouse"))}, QStringLiteral("1")},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto picked = pickBestShow(QStringLiteral(" Harbour Lights "), c.shows);
        // Reduced to the id, or nullopt for no pick, so that the empty case goes through the same
        // comparison.
        EXPECT_EQ(picked ? std::optional<QString>(picked->id) : std::nullopt, c.picked);
    }
}

TEST(TokenPlacement, EachServerTypeCarriesItsTokenWhereItsInterfaceExpectsIt) {
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    using Query = QList<std::pair<QString, QString>>;
    // The quote inside the token matters in the Authorization header, whose value is itself
    // quoted: there it is dropped, giving abcd, as it would otherwise end the value early. The
    // other headers and the query carry the token unchanged.
    const QString token = QStringLiteral("ab\"cd");
    const Headers mediaBrowser{{"Authorization", "MediaBrowser Token=\"abcd\""}, {"X-Emby-Token", "ab\"cd"}};
    struct Case {
        const char* type;
        Headers headers;
        Query query;
    };
    // The last type is not a known one, and its token is placed nowhere.
    const std::vector<Case> cases{
        {"plex", {{"X-Plex-Token", "ab\"cd"}}, {}},
        {"jellyfin", mediaBrowser, {}},
        {"emby", mediaBrowser, {}},
        {"tautulli", {}, {{QStringLiteral("apikey"), token}}},
        {"kodi", {}, {}},
    };
    for (const Case& c : cases) {
        const ServerTokenPlacement placement = tokenPlacementFor(QString::fromLatin1(c.type), token);
        Headers headers;
        for (const HttpHeader& header : placement.headers) headers.emplace_back(header.name, header.value);
        EXPECT_EQ(headers, c.headers) << c.type;
        EXPECT_EQ(placement.query, c.query) << c.type;
    }
}

class ServerKinds : public ServerEpisodesTest, public ::testing::WithParamInterface<ServerKind> {};

TEST_P(ServerKinds, ServerAnswersTheNumberedEpisodesOfASeasonOrOfTheWholeShow) {
    FakeMediaServer server(GetParam(), "secret-token-1");
    ASSERT_TRUE(server.start());
    // A decoy, added first: its title only begins with the name asked for. Taking the first search
    // hit would return Wrong Show.
    server.addShow({"400", "Harbour Lights (UK)", {{1, 1, "Wrong Show", std::nullopt}}});
    server.addShow(harbourLights());
    saveServer(FakeMediaServer::typeName(GetParam()), server.baseUrl(), QStringLiteral("secret-token-1"));

    // Of the three entries in season 1 the one without a number is dropped, and the missing
    // overview of Fog Bell becomes an empty string.
    const auto season = fetch(QStringLiteral("Harbour Lights"), 1);
    ASSERT_TRUE(season);
    EXPECT_EQ(entriesOf(*season), (std::vector<std::tuple<int, QString, QString>>{
                                      {1, QStringLiteral("The Keeper"), QStringLiteral("The keeper takes the light.")},
                                      {2, QStringLiteral("Fog Bell"), QString()}}));

    // Without a season the lists follow one another in season order, so the numbers run 1, 2, 1.
    // The lower-case name must still find the exact title and not the decoy.
    const auto whole = fetch(QStringLiteral("harbour lights"), std::nullopt);
    ASSERT_TRUE(whole);
    EXPECT_EQ(entriesOf(*whole),
              (std::vector<std::tuple<int, QString, QString>>{
                  {1, QStringLiteral("The Keeper"), QStringLiteral("The keeper takes the light.")},
                  {2, QStringLiteral("Fog Bell"), QString()},
                  {1, QStringLiteral("Return Tide"), QStringLiteral("The tide brings a stranger.")}}));
}

INSTANTIATE_TEST_SUITE_P(EveryServerType, ServerKinds,
                         ::testing::Values(ServerKind::plex, ServerKind::jellyfin, ServerKind::emby, ServerKind::tautulli),
                         [](const ::testing::TestParamInfo<ServerKind>& info) {
                             // The type name becomes part of the test's name, where the test
                             // library accepts only letters, digits and underscores.
                             return FakeMediaServer::typeName(info.param).toStdString();
                         });

TEST_F(ServerEpisodesTest, ServerWithoutTheSeasonIsPassedOverForTheNextOne) {
    FakeMediaServer first(ServerKind::plex, "plex-token");
    FakeMediaServer second(ServerKind::jellyfin, "jellyfin-token");
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    // This server knows the show but only its season 1. For season 2 it counts as having no
    // answer, and the server saved after it is asked.
    first.addShow({"77", "Harbour Lights", {{1, 1, "The Keeper", std::nullopt}}});
    second.addShow(harbourLights("a1b2"));
    saveServer(QStringLiteral("plex"), first.baseUrl(), QStringLiteral("plex-token"));
    saveServer(QStringLiteral("jellyfin"), second.baseUrl(), QStringLiteral("jellyfin-token"));

    const auto list = fetch(QStringLiteral("Harbour Lights"), 2);

    ASSERT_TRUE(list);
    EXPECT_EQ(entriesOf(*list),
              (std::vector<std::tuple<int, QString, QString>>{
                  {1, QStringLiteral("Return Tide"), QStringLiteral("The tide brings a stranger.")}}));
    // When no server has the season, or none has the show, the result is empty and not an empty
    // list.
    EXPECT_FALSE(fetch(QStringLiteral("Harbour Lights"), 3));
    EXPECT_FALSE(fetch(QStringLiteral("Unknown Show"), 1));
}

TEST_F(ServerEpisodesTest, FailingServerIsLoggedWithoutItsTokenOrQueryAndTheNextOneAnswers) {
    // This type carries its token in the query, so logging a full request address would reveal the
    // token and the show's name.
    FakeMediaServer failing(ServerKind::tautulli, "tautulli-key-7f3a");
    FakeMediaServer answering(ServerKind::emby, "emby-token");
    ASSERT_TRUE(failing.start());
    ASSERT_TRUE(answering.start());
    failing.failWith(500);
    answering.addShow(harbourLights());
    saveServer(QStringLiteral("tautulli"), failing.baseUrl(), QStringLiteral("tautulli-key-7f3a"));
    saveServer(QStringLiteral("emby"), answering.baseUrl(), QStringLiteral("emby-token"));
    LogCapture log;

    const auto list = fetch(QStringLiteral("Harbour Lights"), 1);

    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    // The marker %1 occurs twice and a single arg call fills both places with the base address.
    // The expected line thus ends at that address, with no path or query.
    EXPECT_TRUE(
        log.contains(QStringLiteral("[MetadataSource] fetchEpisodeList error (tautulli %1): HTTP 500 (%1)")
                         .arg(failing.baseUrl())))
        << log.lines().join(u'\n').toStdString();
    // Looks through every captured line, not just the expected one, for the parameter name, the
    // start of the token and the name of the show.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("apikey"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("tautulli-key"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Harbour"))) << line.toStdString();
    }
}

TEST_F(ServerEpisodesTest, ServersOfAnUnknownTypeOrWithoutAStoredTokenAreSkipped) {
    // With no server saved at all the result is already empty.
    EXPECT_FALSE(fetch(QStringLiteral("Harbour Lights"), 1));

    FakeMediaServer server(ServerKind::plex, "plex-token");
    ASSERT_TRUE(server.start());
    server.addShow(harbourLights());
    LogCapture log;
    // Both rows point to a server that has the show, so only the unknown type and the empty token
    // can be the reason for no result. The server must see no request from either.
    saveServer(QStringLiteral("kodi"), server.baseUrl(), QStringLiteral("plex-token"));
    saveServer(QStringLiteral("plex"), server.baseUrl(), QString());

    EXPECT_FALSE(fetch(QStringLiteral("Harbour Lights"), 1));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[MetadataSource] Unknown server type: kodi")));

    // The two unusable rows are still there and come first. The list now arrives, which shows that
    // they are passed over and do not end the search.
    saveServer(QStringLiteral("plex"), server.baseUrl(), QStringLiteral("plex-token"));
    EXPECT_TRUE(fetch(QStringLiteral("Harbour Lights"), 1));
}

TEST_F(ServerEpisodesTest, SelfSignedCertificateIsTrustedOnlyWhenAllowedAndPinned) {
    // Declared before the server, which is given a pointer to the certificate, so the certificate
    // is destroyed after it.
    const SelfSignedCertificate presented;
    const SelfSignedCertificate other;
    FakeMediaServer server(ServerKind::jellyfin, "jellyfin-token");
    ASSERT_TRUE(server.start(&presented));
    server.addShow(harbourLights());
    struct Case {
        const char* what;
        Certificate certificate;
        bool answers;
    };
    // Permission and the right pin are both needed; taking away or changing either one must lead
    // to a refusal.
    const std::vector<Case> cases{
        {"allowed and pinned", {true, presented.fingerprint()}, true},
        {"pinned to another certificate", {true, other.fingerprint()}, false},
        {"pinned but not allowed", {false, presented.fingerprint()}, false},
        {"allowed without a pin", {true, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        // Removes the row of the previous case. Otherwise the accepted row of the first case would
        // go on answering and hide the refusals that follow.
        ASSERT_TRUE(database->run(
            [](DbSession& session) { return session.execute("DELETE FROM server_connections", {}, {}); }));
        saveServer(QStringLiteral("jellyfin"), server.baseUrl(), QStringLiteral("jellyfin-token"), c.certificate);
        // The server's record of requests grows over all cases, so a refused case is measured
        // against the count just before it.
        const size_t before = server.requests().size();

        EXPECT_EQ(fetch(QStringLiteral("Harbour Lights"), 1).has_value(), c.answers) << c.what;
        // A refused certificate ends the handshake before the token is sent.
        if (!c.answers) {
            EXPECT_EQ(server.requests().size(), before) << c.what;
        }
    }
}

TEST_F(ServerEpisodesTest, AConnectionFetchesBytesOfItsOwnServerOnlyAndNeverSendsItsTokenElsewhere) {
    FakeMediaServer server(ServerKind::tautulli, "tautulli-key");
    ASSERT_TRUE(server.start());
    server.servePicture("/pms_image_proxy", QByteArrayLiteral("picture"));
    FakePictureServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    // The other server offers the same path and would answer if asked, so an empty result for it
    // means that the address was refused and not that the picture was missing.
    elsewhere.serve("/pms_image_proxy", {200, QByteArrayLiteral("picture"), "image/png"});
    // Saved with a trailing slash, while the full address used below is built without one. The two
    // must still be recognised as the same server.
    saveServer(QStringLiteral("tautulli"), server.baseUrl() + u'/', QStringLiteral("tautulli-key"));
    const auto rows = database->run([](DbSession& session) { return allServerConnections(session); });
    ASSERT_TRUE(rows && rows->size() == 1u);
    const auto connection = connectionForRow(rows->front(), secureStoreReader(secrets), http);
    // The outer value says that no error occurred, the inner one that a connection exists for this
    // row.
    ASSERT_TRUE(connection && *connection);

    // The address brings an apikey of its own, which must not reach the server in place of the
    // stored token or next to it.
    const QString apikeyInAddress = QStringLiteral("/pms_image_proxy?img=%2Flibrary%2F7&apikey=forged");
    EXPECT_EQ((*connection)->fetchBytes(apikeyInAddress, 1024).value_or(QByteArray()), QByteArrayLiteral("picture"));
    EXPECT_EQ((*connection)->fetchBytes(server.baseUrl() + apikeyInAddress, 1024).value_or(QByteArray()),
              QByteArrayLiteral("picture"));
    // An address on another host is refused before anything is sent; a missing path on the own
    // server is requested and then gives nothing.
    EXPECT_FALSE((*connection)->fetchBytes(elsewhere.url(apikeyInAddress), 1024));
    EXPECT_FALSE((*connection)->fetchBytes(QStringLiteral("/missing"), 1024));

    EXPECT_EQ(elsewhere.hits(), 0);
    const auto requests = server.requests();
    // The two pictures and the missing path. The address on the other host added no request here
    // either.
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].path, "/pms_image_proxy");
        // A count of 1 together with the stored value shows that forged was replaced; had the
        // token merely been added, there would be two.
        EXPECT_EQ(requests[i].params.count("apikey"), 1u);
        EXPECT_EQ(requests[i].params.find("apikey")->second, "tautulli-key");
        EXPECT_EQ(requests[i].params.find("img")->second, "/library/7");
    }
}

TEST_F(ServerEpisodesTest, AServerSavedWithATrailingSlashIsAskedAtTheInterfacesOwnPaths) {
    FakeMediaServer server(ServerKind::plex, "plex-token");
    ASSERT_TRUE(server.start());
    server.addShow(harbourLights());
    saveServer(QStringLiteral("plex"), server.baseUrl() + QStringLiteral("/"), QStringLiteral("plex-token"));

    EXPECT_TRUE(fetch(QStringLiteral("Harbour Lights"), 1));
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // Joining the saved address and the path as they stand would give //hubs/search.
    EXPECT_EQ(requests.front().path, "/hubs/search");
}

TEST_F(ServerEpisodesTest, ShowNameReachesTheServerAsOneParameter) {
    FakeMediaServer server(ServerKind::tautulli, "tautulli-key");
    ASSERT_TRUE(server.start());
    saveServer(QStringLiteral("tautulli"), server.baseUrl(), QStringLiteral("tautulli-key"));
    // The name holds characters with a meaning of their own in a query: & and = would start new
    // parameters, + can be read as a space and # would cut off the rest. Each must arrive as plain
    // text.
    const QString name = QStringLiteral("Q&A + Friends&cmd=delete_all&apikey=x #1");

    // No show was added to the server, so the search finds nothing and no further request follows;
    // the one recorded is the search itself.
    EXPECT_FALSE(fetch(name, 1));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& params = requests.front().params;
    EXPECT_EQ(params.count("query"), 1u);
    EXPECT_EQ(params.find("query")->second, name.toStdString());
    // The parameters can hold a name more than once, so the counts matter: a second cmd or apikey
    // split off from the show's name would raise them to 2.
    EXPECT_EQ(params.count("cmd"), 1u);
    EXPECT_EQ(params.find("cmd")->second, "search");
    EXPECT_EQ(params.count("apikey"), 1u);
    EXPECT_EQ(params.find("apikey")->second, "tautulli-key");
}

}  // namespace
}  // namespace vlx::test
