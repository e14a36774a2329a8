// The verifier of a library episode with its season's list from a media
// server: a local Jellyfin stand-in on 127.0.0.1 found through the saved
// server row and its token in a real secure store.
#include "app/core/net/http_client.h"
#include "app/core/secure_storage.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/server_episode_lists.h"
#include "app/subtitles/verify/episode_verifier.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fake_media_server.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Both directions of the secure store hand the bytes back unchanged, wrapped in a successful
// Result. What the store writes it can read again without a platform keyring.
SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
}

// The file is named S01E01, but its sidecar speaks of a smuggler, cargo and customs, the overview
// of episode 2, and of fog and a bell, its title. Expected is therefore a mismatch that detects
// episode 2, and it can only come from a list that was fetched over HTTP.
TEST(EpisodeVerifierServerTest, SeasonListComesFromTheMediaServerAndNamesTheRealEpisode) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    auto secrets = std::make_shared<VlxSecureStorage>(dir.filePath(u"secrets"_s),
                                                      SecureStoreTransforms{passThrough(), passThrough()});
    test::FakeMediaServer server(test::FakeMediaServer::Kind::jellyfin, "token-1");
    // Season 2 also has an episode 2, so a list that mixed the seasons would put "Return Tide"
    // into the log.
    server.addShow({"77",
                    "Harbour Lights",
                    {{1, 1, "The Keeper", "The keeper tends the lantern in a storm."},
                     {1, 2, "Fog Bell", "A smuggler lands cargo past customs."},
                     {2, 2, "Return Tide", "A stranger arrives."}}});
    ASSERT_TRUE(server.start());
    ServerConnectionRow connection;
    connection.serverType = test::FakeMediaServer::typeName(test::FakeMediaServer::Kind::jellyfin);
    connection.name = u"home"_s;
    connection.url = server.baseUrl();
    // The row holds only the key of the token. The secret must be stored under that same key and
    // equal the server's "token-1".
    connection.tokenKey = u"server_token_1"_s;
    ASSERT_TRUE(secrets->writeSecret(*connection.tokenKey, u"token-1"_s));
    ASSERT_TRUE(writeServerConnectionRow(*database, connection).has_value());

    LibraryEpisode row;
    row.filePath = test::writeFile(dir.path(), u"Harbour.Lights.S01E01.mkv"_s, "video");
    test::writeFile(dir.path(), u"Harbour.Lights.S01E01.en.srt"_s,
                    "1\n00:00:01,000 --> 00:00:02,000\nThe smuggler brought the cargo in the fog.\n\n"
                    "2\n00:00:03,000 --> 00:00:04,000\nCustoms heard the bell.\n");
    row.fileName = u"Harbour.Lights.S01E01.mkv"_s;
    row.extension = u".mkv"_s;
    row.showName = u"Harbour Lights"_s;
    row.season = 1;
    row.episode = 1;
    ASSERT_TRUE(saveLibraryEpisode(*database, row).has_value());

    const HttpClient http;
    const MetadataSource servers(*database, secureStoreReader(secrets), http);
    // With neither a configured nor a system folder no FFmpeg is found, which leaves the sidecar
    // as the one source of text.
    const VerifierTools tools{FfmpegLocator(std::nullopt, QString()), std::chrono::seconds(60)};
    // row.id is read after saveLibraryEpisode, which fills it in for the new row.
    const auto result = verifyLibraryEpisode(*database, row.id, episodeListsFrom(servers), tools);
    (void)closeLibraryDatabase(database);

    // The outer result tells whether the lookup worked, the inner optional whether the row exists.
    // Both must hold before the double dereference below.
    ASSERT_TRUE(result.has_value() && result->has_value());
    const EpisodeVerificationResult& verdict = **result;
    EXPECT_TRUE(verdict.mismatch) << verdict.debugLog.toStdString();
    EXPECT_EQ(verdict.detectedEpisode, 2);
    EXPECT_EQ(verdict.detectedTitle, u"Fog Bell"_s);
    // Only season 1 was asked for: the other season's episode 2 is not scored.
    EXPECT_FALSE(verdict.debugLog.contains(u"Return Tide"_s));
}

}  // namespace
}  // namespace vlx
