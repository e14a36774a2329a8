/*
 * Runs PosterArtService against a picture server on this machine and checks which addresses yield
 * a file, where that file comes from and what reaches the network. A typical test registers a
 * reply, passes its address to resolveArtFile, then compares the server's hit counter and the
 * content of the cache folder. The fixture's own service may reach loopback. Tests about refused
 * hosts, configured servers or the secure store build further services without that switch, on the
 * same database, settings and clock but with separate cache folders. Connection rows and their
 * tokens are written before the service that uses them is built.
 */
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/poster_art_picture.h"
#include "app/identify/metadata/poster_art_service.h"
#include "tests/identify/metadata_poster_fixture.h"
#include "tests/support/fake_media_server.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::filesIn;
using test::pictureBytes;

// Has to follow the service's log message: the test on refused hosts looks for this text in the
// captured log.
const QString kBlocked = QStringLiteral("PosterArtService: blocked unsafe direct art URL host");

class PosterFetch : public test::PosterArtTest {};

TEST_F(PosterFetch, AFetchedPictureIsCachedAndServedFromTheCacheAfterwards) {
    const QByteArray picture = pictureBytes("JPEG");
    // servePicture labels its replies image/png, while these bytes are JPEG, so the lookup also
    // has to succeed when the declared type and the content differ.
    const QString address = servePicture("/posters/1.jpg", picture);

    const auto file = service->resolveArtFile({address});

    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(QFileInfo(*file).absolutePath(), cacheFolder());
    EXPECT_EQ(test::readFile(*file), picture);
    EXPECT_EQ(service->resolveArtFile({address}), file);
    // Two lookups but one hit: the second answer came without a request.
    EXPECT_EQ(server.hits("/posters/1.jpg"), 1);
}

TEST_F(PosterFetch, APictureBesideTheMediaComesFirstAndACachedCopyNext) {
    const QString beside = put(QStringLiteral("Film (2010)/poster.png"), pictureBytes());
    const QString web = servePicture("/film.png");

    EXPECT_EQ(service->resolveArtFile({QStringLiteral("file://") + beside, web}), beside);
    EXPECT_EQ(server.hits(), 0);

    // Writing under the name that artCacheFileName derives from the address plants a cached copy
    // without any fetch.
    const QString cached = test::writeFile(cacheFolder(), PosterArtCache::artCacheFileName(web), pictureBytes("JPEG"));
    // The local candidate does not exist, so the lookup has to move on to the web address and find
    // the planted copy before it asks the server.
    const QString absent = QStringLiteral("file://") + library() + QStringLiteral("/Other/poster.png");
    EXPECT_EQ(service->resolveArtFile({absent, web}), cached);
    EXPECT_EQ(server.hits(), 0);
}

TEST_F(PosterFetch, LocalAddressesAreReadOnlyInsideALibraryRoot) {
    // A real picture, so a refusal below cannot be put down to a missing file or bad content.
    const QString outside = test::writeFile(dir.path(), QStringLiteral("private/secret.png"), pictureBytes());
    const QString inside = put(QStringLiteral("Film/poster.png"), pictureBytes());
    // The Film folder exists by now because the picture above was written into it; QFile::link
    // creates no folders.
    ASSERT_TRUE(QFile::link(outside, library() + QStringLiteral("/Film/folder.png")));
    // Four ways out of the root: a plain outside path, a climb with "..", a link, and an address
    // whose first part stands where a host belongs. The second and third begin with library(), so
    // comparing the start of the text is not enough; the path has to be resolved first.
    const QStringList refused{
        QStringLiteral("file://") + outside,
        QStringLiteral("file://") + library() + QStringLiteral("/../private/secret.png"),
        QStringLiteral("file://") + library() + QStringLiteral("/Film/folder.png"),  // a link that leads out
        QStringLiteral("file://private/secret.png"),
    };
    for (const QString& address : refused) {
        EXPECT_FALSE(service->resolveArtFile({address}).has_value()) << address.toStdString();
        // Both entry points have to refuse, since artBytes hands out content without going through
        // resolveArtFile's returned path.
        EXPECT_FALSE(service->artBytes(address).has_value()) << address.toStdString();
    }
    // The counter-check: a picture inside the root is readable through the same call, so artBytes
    // does not simply refuse local addresses.
    EXPECT_EQ(service->artBytes(QStringLiteral("file://") + inside), pictureBytes());

    // Once the root is gone, its pictures are refused too.
    ASSERT_TRUE(database
                    ->run([](DbSession& session) {
                        return session.execute("DELETE FROM library_roots", {},
                                               {{QStringLiteral("library_roots"), TableChangeKind::Delete}});
                    })
                    .has_value());
    // The service may take up the changed roots a little later, so the test polls for up to five
    // seconds. qWaitFor keeps processing events meanwhile, which a plain sleep would not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->resolveArtFile({QStringLiteral("file://") + inside}); }, 5000));
}

TEST_F(PosterFetch, AnAnswerThatIsNotAPictureLeavesNoFileAndIsNotAskedForAgain) {
    QByteArray oversize = pictureBytes();
    // Pads a valid picture to exactly one byte over the limit: a picture of 100 bytes gets limit +
    // 1 - 100 more. The start is still a proper PNG, so the size is what has to get it refused.
    oversize.append(QByteArray(kArtPictureLimitBytes + 1 - oversize.size(), 'x'));
    server.serve("/page", {200, QByteArrayLiteral("<html>Sign in</html>"), "text/html"});
    // The body is a valid picture, so only the status tells that this answer must not be used.
    server.serve("/missing", {404, pictureBytes(), "image/png"});
    server.serve("/huge", {200, oversize, "image/png"});
    server.serve("/empty", {200, QByteArray(), "image/png"});
    // "/nobody" has no reply set up, yet the request for it is counted like the others.
    for (const char* path : {"/page", "/missing", "/huge", "/empty", "/nobody"}) {
        const QString address = server.url(QString::fromLatin1(path));
        EXPECT_FALSE(service->resolveArtFile({address}).has_value()) << path;
        // The failure is remembered by address. That is why the second lookup below gives nothing
        // while the hit count stays at 1.
        EXPECT_TRUE(service->hasFailed(address)) << path;
        EXPECT_FALSE(service->resolveArtFile({address}).has_value()) << path;
        EXPECT_EQ(server.hits(path), 1) << path;
    }
    // filesIn lists hidden files too, so a partly written download left behind would also show up
    // here.
    EXPECT_TRUE(filesIn(cacheFolder()).isEmpty());
}

TEST_F(PosterFetch, TheNextCandidateIsTriedWhenOneGivesNoPicture) {
    server.serve("/first", {500, QByteArrayLiteral("oops"), "text/plain"});
    const QString second = servePicture("/second.png");

    const auto file = service->resolveArtFile({server.url(QStringLiteral("/first")), second});

    ASSERT_TRUE(file.has_value());
    // The cache name is derived from the address, so it tells which candidate supplied the file.
    EXPECT_EQ(QFileInfo(*file).fileName(), PosterArtCache::artCacheFileName(second));
}

TEST_F(PosterFetch, RedirectsAreFollowedOnlyToHostsThatPassTheChecks) {
    // Another address of this machine, which the test's fetcher may not reach.
    test::FakePictureServer elsewhere;
    ASSERT_TRUE(elsewhere.start("127.0.0.2"));
    elsewhere.serve("/p.png", {200, pictureBytes(), "image/png"});
    servePicture("/real.png");
    // Each target is reached through a redirect from the one server the fetcher may use, so
    // checking the first address alone would let them pass. They cover another loopback address, a
    // private one, a link-local one, a private IPv4 address written as IPv6, and a local file.
    const std::vector<std::string> targets{elsewhere.url(QStringLiteral("/p.png")).toStdString(),
                                           "http://10.1.2.3/p.png", "http://169.254.169.254/latest/meta-data",
                                           "http://[::ffff:192.168.1.10]/p.png", "file:///etc/passwd"};
    // The last field is the address the redirect points to. This one stays on the permitted
    // server, which shows that redirects as such are followed.
    server.serve("/moved", {302, {}, "text/plain", server.url(QStringLiteral("/real.png")).toStdString()});
    for (std::size_t i = 0; i < targets.size(); ++i)
        server.serve("/to-" + std::to_string(i), {302, {}, "text/plain", targets[i]});

    EXPECT_TRUE(service->resolveArtFile({server.url(QStringLiteral("/moved"))}).has_value());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString address = server.url(QStringLiteral("/to-%1").arg(i));
        EXPECT_FALSE(service->resolveArtFile({address}).has_value()) << targets[i];
    }
    // The other server had a valid picture ready, so zero hits means that the redirect was stopped
    // before a request was made.
    EXPECT_EQ(elsewhere.hits(), 0);
    // The single file comes from "/moved"; the refused redirects left nothing behind.
    EXPECT_EQ(filesIn(cacheFolder()).size(), 1);
}

TEST_F(PosterFetch, DirectAddressesOfLocalOrPrivateHostsAreRefusedWithoutAConnection) {
    // The service as the program makes it: loopback is not let through.
    PosterArtService production(
        database, *settings,
        std::make_unique<PosterArtCache>(PosterArtCache::Options{dir.filePath(QStringLiteral("production"))}),
        secretReader(), clock);
    // With a real picture behind the port, the loopback spellings below would succeed if a
    // connection were made.
    servePicture("/p.png");
    const QString port = QString::number(server.port());
    test::LogCapture log;
    const QStringList refused{
        QStringLiteral("http://localhost:%1/p.png").arg(port),
        QStringLiteral("http://metadata.google.internal/computeMetadata/v1/"),
        QStringLiteral("http://127.0.0.1:%1/p.png").arg(port),
        QStringLiteral("http://2130706433:%1/p.png").arg(port),
        QStringLiteral("http://0177.0.0.1:%1/p.png").arg(port),
        QStringLiteral("http://0x7f.1:%1/p.png").arg(port),
        QStringLiteral("http://[::ffff:127.0.0.1]:%1/p.png").arg(port),
        QStringLiteral("http://10.1.2.3/p.png"),
        QStringLiteral("http://172.20.0.5/p.png"),
        QStringLiteral("http://192.168.1.10/p.png"),
        QStringLiteral("http://169.254.169.254/p.png"),
        QStringLiteral("http://100.64.0.1/p.png"),
        QStringLiteral("http://0.0.0.0/p.png"),
        QStringLiteral("http://224.0.0.1/p.png"),
        QStringLiteral("http://[::1]/p.png"),
        QStringLiteral("http://[::]/p.png"),
        QStringLiteral("http://[fd00::1]/p.png"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("ftp://artworks.example/p.png"),
    };
    for (const QString& address : refused) {
        EXPECT_FALSE(production.resolveArtFile({address}).has_value()) << address.toStdString();
        // A refused address is remembered as failed, just like one that gave a bad answer.
        EXPECT_TRUE(production.hasFailed(address)) << address.toStdString();
    }
    EXPECT_EQ(server.hits(), 0);
    EXPECT_TRUE(log.contains(kBlocked));
    EXPECT_TRUE(production.isSafeDirectArtUrl(QStringLiteral("http://172.32.0.1/p.png")));
    EXPECT_TRUE(production.isSafeDirectArtUrl(QStringLiteral("https://artworks.example/p.png")));

    // The switch a test sets on one fetcher leaves every other fetcher as it was.
    EXPECT_TRUE(service->resolveArtFile({server.url(QStringLiteral("/p.png"))}).has_value());
    EXPECT_FALSE(production.resolveArtFile({server.url(QStringLiteral("/p.png"))}).has_value());
    // The one hit belongs to the fixture's service; the other service added none.
    EXPECT_EQ(server.hits(), 1);
}

// Ties the type stored in a connection row to the way its token is expected to travel. Header
// names are in lower case because they are looked up in the recorded request exactly as written.
struct ServerKind {
    const char* type;
    // Must not be null, since the test reads the first character to choose between header and
    // query.
    const char* header;  // empty: the token goes as the "apikey" query item
};

// Uses WithParamInterface because PosterArtTest already derives from ::testing::Test;
// TestWithParam would add a second Test base.
class PosterFromServer : public test::PosterArtTest, public ::testing::WithParamInterface<ServerKind> {};

TEST_P(PosterFromServer, AnAddressOnAConfiguredServerIsFetchedThroughItWithItsToken) {
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("server_token_1"), QStringLiteral("s3cret")).has_value());
    ServerConnectionRow row;
    row.serverType = QString::fromLatin1(GetParam().type);
    row.name = QStringLiteral("Living room");
    row.url = server.url(QStringLiteral("/media/"));
    // The row holds only the key under which the token lies in the secure store, so this has to
    // match the name used in writeSecret above.
    row.tokenKey = QStringLiteral("server_token_1");
    ASSERT_TRUE(writeServerConnectionRow(*database, row).has_value());
    // As the program makes it: no loopback for direct fetches.
    PosterArtService production(
        database, *settings,
        std::make_unique<PosterArtCache>(PosterArtCache::Options{dir.filePath(QStringLiteral("appdata"))}),
        secretReader(), clock);
    servePicture("/media/library/thumb/7");
    // This picture exists too, so the failure expected for it below cannot come from a missing
    // reply.
    servePicture("/mediax/thumb/7");

    const QString onServer = server.url(QStringLiteral("/media/library/thumb/7"));
    // This service does not let loopback through for direct fetches, so success means that the
    // address was matched to the configured server.
    ASSERT_TRUE(production.resolveArtFile({onServer}).has_value());
    // The stored base is "/media/". "/media?img=7" has to match despite the missing slash, while
    // "/mediax/thumb/7" must not, although it begins with the same letters. The match therefore
    // has to end at a path boundary, or the token could go to a neighbouring path.
    ASSERT_TRUE(production.serverConnectionForUrl(server.url(QStringLiteral("/media?img=7"))).has_value());
    EXPECT_FALSE(production.serverConnectionForUrl(server.url(QStringLiteral("/mediax/thumb/7"))).has_value());
    // Not on the server, so a direct fetch, which refuses this machine.
    EXPECT_FALSE(production.resolveArtFile({server.url(QStringLiteral("/mediax/thumb/7"))}).has_value());

    const auto requests = server.requests();
    // Exactly one request may have arrived, the one for "/media/library/thumb/7", so front() below
    // is known to be that one.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    if (*GetParam().header) {
        const auto header = request.headers.find(GetParam().header);
        ASSERT_NE(header, request.headers.end());
        EXPECT_EQ(header->second, "s3cret");
    } else {
        EXPECT_EQ(request.query.at("apikey"), "s3cret");
    }
}

// Only the last entry has an empty header, so it alone takes the query branch of the test.
INSTANTIATE_TEST_SUITE_P(Kinds, PosterFromServer,
                         ::testing::Values(ServerKind{"plex", "x-plex-token"}, ServerKind{"jellyfin", "x-emby-token"},
                                           ServerKind{"emby", "x-emby-token"}, ServerKind{"tautulli", ""}));

TEST_F(PosterFetch, AServerWithASelfSignedCertificateGivesPicturesOnlyUnderItsPin) {
    // Declared before the server, which gets only a pointer to its certificate, so the certificate
    // outlives it.
    const test::SelfSignedCertificate presented;
    const test::SelfSignedCertificate other;
    test::FakeMediaServer mediaServer(test::FakeMediaServer::Kind::plex, "s3cret");
    ASSERT_TRUE(mediaServer.start(&presented));
    const QByteArray picture = pictureBytes("JPEG");
    mediaServer.servePicture("/library/metadata/7/thumb/1", picture);
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("plex_token"), QStringLiteral("s3cret")).has_value());
    struct Case {
        // Also names the cache folder of the case, so it has to be unique and usable as a folder
        // name.
        const char* what;
        std::optional<QString> pin;
        bool fetched;
    };
    const std::vector<Case> cases{
        {"pinned to the certificate it presents", presented.fingerprint(), true},
        {"pinned to another certificate", other.fingerprint(), false},
    };
    for (const Case& c : cases) {
        // Removes the previous case's row; otherwise two rows with the same address and different
        // pins would compete.
        ASSERT_TRUE(database->run(
            [](DbSession& session) { return session.execute("DELETE FROM server_connections", {}, {}); }));
        ServerConnectionRow row;
        row.serverType = QStringLiteral("plex");
        row.name = QStringLiteral("Attic");
        row.url = mediaServer.baseUrl();
        row.tokenKey = QStringLiteral("plex_token");
        // Set in both cases, so the pin alone decides the outcome.
        row.allowSelfSignedCert = true;
        row.pinnedCertSha256 = c.pin;
        ASSERT_TRUE(writeServerConnectionRow(*database, row).has_value());
        // A folder for each case: with a shared one, the picture fetched in the first case would
        // be found in the cache during the second.
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        PosterArtService production(database, *settings,
                                    std::make_unique<PosterArtCache>(PosterArtCache::Options{folder}), secretReader(),
                                    clock);
        // The server keeps its request list across the cases, so only the growth since this point
        // counts.
        const size_t before = mediaServer.requests().size();

        const auto file =
            production.resolveArtFile({mediaServer.baseUrl() + QStringLiteral("/library/metadata/7/thumb/1")});

        ASSERT_EQ(file.has_value(), c.fetched) << c.what;
        if (c.fetched) {
            EXPECT_EQ(test::readFile(*file), picture);
        } else {
            // Refused during the handshake, before the token is sent.
            EXPECT_EQ(mediaServer.requests().size(), before) << c.what;
        }
    }
}

TEST_F(PosterFetch, ASecureStoreThatCannotBeReadNowIsAskedAgainForTheNextPicture) {
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("plex_token"), QStringLiteral("s3cret")).has_value());
    ServerConnectionRow row;
    row.serverType = QStringLiteral("plex");
    row.name = QStringLiteral("Den");
    row.url = server.url();
    row.tokenKey = QStringLiteral("plex_token");
    ASSERT_TRUE(writeServerConnectionRow(*database, row).has_value());
    // Captured by reference in the reader below, so it is declared before the service and outlives
    // it.
    int reads = 0;
    PosterArtService withLockedKeyring(
        database, *settings,
        std::make_unique<PosterArtCache>(PosterArtCache::Options{dir.filePath(QStringLiteral("appdata"))}),
        [&reads, store = secretReader()](const QString& key) -> Result<std::optional<QString>> {
            // Only the first read fails. An error differs from an empty optional: the store could
            // not be read, which says nothing about whether a token exists.
            if (++reads == 1) return tl::unexpected(QStringLiteral("The keyring is locked."));
            return store(key);
        },
        clock);
    const QString first = servePicture("/thumb/1");
    const QString second = servePicture("/thumb/2");

    EXPECT_FALSE(withLockedKeyring.resolveArtFile({first}).has_value());
    // The second read reaches the real store. If the service had kept the first failure for this
    // server, this lookup would fail too.
    EXPECT_TRUE(withLockedKeyring.resolveArtFile({second}).has_value());
    // Without its token the first picture was not requested at all.
    EXPECT_EQ(server.hits("/thumb/1"), 0);
    EXPECT_EQ(server.hits("/thumb/2"), 1);
}

TEST_F(PosterFetch, OfflineModeUsesWhatIsThereAndFetchesNothing) {
    const QString web = servePicture("/p.png");
    const QString cachedWeb = servePicture("/cached.png");
    const QString cached =
        test::writeFile(cacheFolder(), PosterArtCache::artCacheFileName(cachedWeb), pictureBytes("JPEG"));
    // Changes the settings object the service already holds, so the switch has to work without
    // building a new service.
    settings->setBool(QStringLiteral("use_online_mode"), false);

    EXPECT_FALSE(service->resolveArtFile({web}).has_value());
    EXPECT_FALSE(service->artBytes(web).has_value());
    EXPECT_EQ(service->resolveArtFile({cachedWeb}), cached);
    EXPECT_EQ(server.hits(), 0);
    // A failed address is not asked for again, so being offline must not count as a failure.
    EXPECT_FALSE(service->hasFailed(web));
}

TEST_F(PosterFetch, ANearlyFullVolumeEndsTheRequestWithoutMarkingTheAddressFailed) {
    // Replaces the fixture's service with one whose probe reports zero free bytes for every path;
    // the default probe gives no figure at all.
    makeService([](const QString&) { return std::optional<qint64>{0}; });
    const QString first = servePicture("/1.png");
    const QString second = servePicture("/2.png");

    EXPECT_FALSE(service->resolveArtFile({first, second}).has_value());

    EXPECT_EQ(server.hits("/1.png"), 1);
    // Unlike a candidate that gives no picture, lack of space ends the whole lookup, so the second
    // address is not tried.
    EXPECT_EQ(server.hits("/2.png"), 0);
    // A full volume says nothing about the address, which stays open for a later attempt.
    EXPECT_FALSE(service->hasFailed(first));
}

}  // namespace
}  // namespace vlx
