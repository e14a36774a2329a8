// Server connections: defaults, certificate trust with first use recorded,
// removal with the open findings of the type, export and restore.
#include "app/db/tables/server_connections.h"
#include "app/core/json.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/db/feature_db_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace vlx;
using vlx::test::valueOf;

const QString kPinA = QString(64, QLatin1Char('a'));
const QString kPinB = QString(64, QLatin1Char('b'));

class ServerConnectionsTable : public vlx::test::FeatureDb {
protected:
    ServerConnectionRow connected(const QString& type, const QString& url, bool selfSigned = false) {
        ServerConnectionRow row;
        row.serverType = type;
        row.name = type + QStringLiteral(" at home");
        row.url = url;
        row.tokenKey = QStringLiteral("cvn_server_%1").arg(++tokens);
        row.allowSelfSignedCert = selfSigned;
        EXPECT_TRUE(writeServerConnectionRow(*session, row).has_value());
        return row;
    }
    ServerConnectionRow stored(qint64 id) {
        return valueOf(serverConnectionById(*session, id)).value_or(ServerConnectionRow{});
    }
    void finding(const QString& type, const QString& status) {
        test::exec(*connection,
                   "INSERT INTO server_match_issues (file_path, server_type, server_name, issue_type, status) "
                   "VALUES ('/tv/a.mkv', ?, 'n', 'no_match', ?)",
                   {type, status});
    }
    int tokens = 0;
    const QDateTime now{QDate(2025, 10, 1), QTime(9, 0, 0)};
};

TEST_F(ServerConnectionsTable, TheThreeRequiredColumnsAloneTakeTheDefaults) {
    ServerConnectionsCompanion companion;
    companion.serverType = QStringLiteral("plex");
    companion.name = QStringLiteral("Plex");
    companion.url = QStringLiteral("https://plex.local:32400");
    const ServerConnectionRow row = stored(valueOf(insertCompanion<ServerConnections>(*session, companion)));
    EXPECT_TRUE(row.useServerMetadata);
    EXPECT_FALSE(row.isLocal);
    EXPECT_FALSE(row.allowSelfSignedCert);
    EXPECT_FALSE(row.tokenKey || row.mediaPathPrefix || row.pinnedCertSha256 || row.pendingCertSha256);
}

TEST_F(ServerConnectionsTable, ANewCertificateWaitsUntilTrustedOrBlocked) {
    const ServerConnectionRow row = connected(QStringLiteral("jellyfin"), QStringLiteral("https://jf.local"), true);
    ASSERT_TRUE(valueOf(pinCertificateOnFirstUse(*session, row.id, kPinA, QDateTime::currentDateTimeUtc())));
    ASSERT_TRUE(setPendingCertFingerprint(*session, row.id, kPinB).has_value());
    ASSERT_TRUE(valueOf(keepBlockingCertificate(*session, row.id)).stored());
    EXPECT_EQ(stored(row.id).pinnedCertSha256, kPinA);
    EXPECT_FALSE(stored(row.id).pendingCertSha256.has_value());
    EXPECT_FALSE(valueOf(trustPendingCertificate(*session, row.id)));

    ASSERT_TRUE(setPendingCertFingerprint(*session, row.id, kPinB).has_value());
    EXPECT_TRUE(valueOf(trustPendingCertificate(*session, row.id)));
    EXPECT_EQ(stored(row.id).pinnedCertSha256, kPinB);
    EXPECT_FALSE(stored(row.id).pendingCertSha256.has_value());
    EXPECT_EQ(stored(row.id).tokenKey, row.tokenKey);
    EXPECT_EQ(valueOf(keepBlockingCertificate(*session, row.id + 5)).kind, SaveOutcome::Kind::Missing);
}

TEST_F(ServerConnectionsTable, TrustOnFirstUseIsRecordedForTheScreensAndHappensOnce) {
    const ServerConnectionRow allowed = connected(QStringLiteral("emby"), QStringLiteral("https://emby.local"), true);
    const ServerConnectionRow strict = connected(QStringLiteral("plex"), QStringLiteral("https://plex.local"));
    EXPECT_TRUE(valueOf(pinCertificateOnFirstUse(*session, allowed.id, kPinA, now)));
    EXPECT_FALSE(valueOf(pinCertificateOnFirstUse(*session, allowed.id, kPinB, now)));
    EXPECT_FALSE(valueOf(pinCertificateOnFirstUse(*session, strict.id, kPinA, now)));
    EXPECT_EQ(stored(allowed.id).pinnedCertSha256, kPinA);
    EXPECT_FALSE(stored(strict.id).pinnedCertSha256.has_value());

    const auto entries = valueOf(session->select<AuditLogEntries>("SELECT * FROM audit_log_entries"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].operation, QLatin1String(kCertificateFirstUseOperation));
    EXPECT_EQ(entries[0].targetPath, QStringLiteral("https://emby.local"));
    EXPECT_EQ(entries[0].timestamp, now);
    const Json details = Json::parse(entries[0].details.value_or(QString()).toStdString());
    EXPECT_EQ(details["connectionId"], allowed.id);
    EXPECT_EQ(details["fingerprint"], kPinA.toStdString());
}

TEST_F(ServerConnectionsTable, RemovingTheLastConnectionOfATypeRemovesItsOpenFindings) {
    const ServerConnectionRow first = connected(QStringLiteral("plex"), QStringLiteral("https://a"));
    const ServerConnectionRow second = connected(QStringLiteral("plex"), QStringLiteral("https://b"));
    finding(QStringLiteral("plex"), QStringLiteral("open"));
    finding(QStringLiteral("plex"), QStringLiteral("ignored"));
    finding(QStringLiteral("emby"), QStringLiteral("open"));

    const auto removed = valueOf(removeServerConnectionRow(*session, first.id));
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->tokenKey, first.tokenKey);
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues"), 3);
    ASSERT_TRUE(valueOf(removeServerConnectionRow(*session, second.id)).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues WHERE server_type = 'plex'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM server_match_issues WHERE server_type = 'emby'"), 1);
    EXPECT_FALSE(valueOf(removeServerConnectionRow(*session, second.id)).has_value());
}

TEST_F(ServerConnectionsTable, TheExportFormNeverCarriesTheTokenKeyOrAPendingFingerprint) {
    ServerConnectionRow row = connected(QStringLiteral("plex"), QStringLiteral("https://plex.local"), true);
    row.pinnedCertSha256 = kPinA;
    row.pendingCertSha256 = kPinB;
    row.mediaPathPrefix = QStringLiteral("/data");
    EXPECT_EQ(serverConnectionExportJson(row).dump(),
              R"({"serverType":"plex","name":"plex at home","url":"https://plex.local","useServerMetadata":true,)"
              R"("isLocal":false,"mediaPathPrefix":"/data","allowSelfSignedCert":true,"pinnedCertSha256":")" +
                  kPinA.toStdString() + R"("})");
}

TEST_F(ServerConnectionsTable, ARestoreKeepsTokensOfKnownServersAndOnlyValidPins) {
    const ServerConnectionRow known = connected(QStringLiteral("plex"), QStringLiteral("https://plex.local"));
    ServerConnectionsCompanion pin;
    pin.pinnedCertSha256 = kPinA;
    ASSERT_TRUE(valueOf(updateById<ServerConnections>(*session, pin, known.id)).stored());
    const Json list = Json::parse(QStringLiteral(R"([
        {"serverType": "plex", "name": "Plex again", "url": "https://plex.local", "allowSelfSignedCert": true,
         "pinnedCertSha256": "%1"},
        {"serverType": "plex", "name": "Duplicate", "url": "https://plex.local"},
        {"serverType": "emby", "name": "New", "url": "https://emby.local", "isLocal": true,
         "allowSelfSignedCert": true, "pinnedCertSha256": "%2"}])")
                                      .arg(kPinB, kPinA.toUpper())
                                      .toStdString());
    EXPECT_EQ(valueOf(restoreServerConnections(*session, list, 5)), 2);
    const auto rows = valueOf(allServerConnections(*session));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Plex again"));
    EXPECT_EQ(rows[0].tokenKey, known.tokenKey);
    // The kept token goes on under the connection's own trust, not the document's pin.
    EXPECT_EQ(rows[0].pinnedCertSha256, kPinA);
    EXPECT_FALSE(rows[0].allowSelfSignedCert);
    EXPECT_FALSE(rows[1].tokenKey.has_value());
    EXPECT_TRUE(rows[1].isLocal);
    EXPECT_FALSE(rows[1].pinnedCertSha256.has_value());  // upper-case hex is no stored fingerprint
    EXPECT_FALSE(rows[1].allowSelfSignedCert);
    EXPECT_FALSE(rows[0].pendingCertSha256.has_value());

    // A version-3 document takes the certificate settings from the earlier connection.
    const Json older =
        Json::parse(R"([{"serverType": "plex", "url": "https://plex.local", "pinnedCertSha256": null}])");
    EXPECT_EQ(valueOf(restoreServerConnections(*session, older, 3)), 1);
    const auto after = valueOf(allServerConnections(*session));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].pinnedCertSha256, kPinA);
    EXPECT_EQ(after[0].tokenKey, known.tokenKey);

    EXPECT_FALSE(restoreServerConnections(*session, Json::parse(R"([{"serverType": 5}])"), 5).has_value());
    EXPECT_EQ(valueOf(allServerConnections(*session)).size(), 1u);
}

}  // namespace
