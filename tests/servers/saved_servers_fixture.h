/*
 * Gives each test its own temporary folder with an opened library, a secure store, an audit log
 * and the two objects under test, which share all of these. Tests either go through servers, which
 * checks and tests a draft before storing it, or write rows directly with savedRow to reach states
 * that a save would refuse. The reading helpers fetch from the table or the store on each call, so
 * what they return is a snapshot and has to be fetched again after a change. Fake peers belong to
 * the test that starts them and have to stay alive while connections are tested.
 */
#pragma once

// Saved servers on a real encrypted library and a real secure store in a
// temporary folder, with fake Jellyfin peers on 127.0.0.1.

#include "app/core/secure_storage.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/saved_servers.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fake_media_browser_server.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vlx::test {

class SavedServersTest : public ::testing::Test {
protected:
    using Flavour = FakeMediaBrowserServer::Flavour;
    using Json = FakeMediaBrowserServer::Json;

    void SetUp() override {
        // Everything below lives in this folder, so a failure here ends the set-up at once.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
        database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        secrets = plainSecureStoreIn(dir.filePath(QStringLiteral("support")));
        // The audit log works on the open library and is itself handed to SavedServers, which
        // fixes the order of these steps.
        audit = std::make_unique<AuditLog>(*database, clock);
        // The callback counts how often a change asks for fresh statistics; tests read the count
        // from statsRefreshes.
        servers = std::make_unique<servers::SavedServers>(
            servers::SavedServersServices{database, secrets, *audit, clock, [this] { ++statsRefreshes; }});
        connections = std::make_shared<servers::SavedServerConnections>(database, secrets, clock);
    }
    // The library is closed while its folder still exists; the folder goes later, with the dir
    // member.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A started Jellyfin peer that answers its connection test.
    std::unique_ptr<FakeMediaBrowserServer> jellyfin(const std::string& token,
                                                     const SelfSignedCertificate* certificate = nullptr) {
        // Without a certificate the peer speaks plain HTTP. The token is the one it accepts, and
        // another one makes the connection test fail.
        auto server = std::make_unique<FakeMediaBrowserServer>(Flavour::jellyfin, token);
        // EXPECT is used in the helpers because ASSERT returns without a value and so compiles
        // only in void functions.
        EXPECT_TRUE(server->start(certificate));
        server->setDocument("/System/Info", {{"ServerName", "Den"}, {"Version", "10.9.0"}});
        return server;
    }

    static servers::ServerConnectionDraft draftFor(const QString& name, const QString& url, const QString& token,
                                                   bool selfSigned = false) {
        // The type is always Jellyfin, and fields not set here keep the draft's defaults.
        servers::ServerConnectionDraft draft;
        draft.serverType = QStringLiteral("jellyfin");
        draft.name = name;
        draft.url = url;
        draft.token = token;
        draft.allowSelfSignedCert = selfSigned;
        return draft;
    }

    // A row saved straight into the table, its token in the store.
    ServerConnectionRow savedRow(const QString& type, const QString& name, const QString& url, const QString& token,
                                 bool selfSigned = false) {
        ServerConnectionRow saved;
        saved.serverType = type;
        saved.name = name;
        saved.url = url;
        saved.allowSelfSignedCert = selfSigned;
        // An empty token stores no secret and leaves tokenKey unset, which is how tests get a row
        // without a token.
        if (!token.isEmpty()) {
            // A counter gives cvn_server_1, cvn_server_2 and so on, so rows written at the same
            // clock time do not share a key.
            saved.tokenKey = QStringLiteral("cvn_server_%1").arg(++keys);
            EXPECT_TRUE(secrets->writeSecret(*saved.tokenKey, token));
        }
        // The write also fills in saved.id, which callers use to find the row again.
        EXPECT_TRUE(vlx::writeServerConnectionRow(*database, saved));
        return saved;
    }
    std::vector<ServerConnectionRow> rows() {
        auto stored = database->run([](DbSession& session) { return allServerConnections(session); });
        EXPECT_TRUE(stored.has_value());
        return stored ? *stored : std::vector<ServerConnectionRow>{};
    }
    ServerConnectionRow row(qint64 id) {
        auto stored = database->run([id](DbSession& session) { return serverConnectionById(session, id); });
        // A missing row fails the test here, and the caller then gets a default row instead of
        // dereferencing an empty value.
        EXPECT_TRUE(stored && *stored);
        return stored && *stored ? **stored : ServerConnectionRow{};
    }
    QMap<QString, QString> storedSecrets() {
        auto all = secrets->readAllSecrets();
        EXPECT_TRUE(all.has_value());
        return all ? *all : QMap<QString, QString>{};
    }
    std::vector<AuditLogEntry> auditEntries() {
        // Ordering by id puts the latest entry last, which the tests rely on when they read
        // back().
        auto entries = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(entries.has_value());
        return entries ? *entries : std::vector<AuditLogEntry>{};
    }

    // Declared first and so destroyed last: the folder is removed only after the objects that use
    // its files are gone.
    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<servers::SavedServers> servers;
    std::shared_ptr<servers::SavedServerConnections> connections;
    int statsRefreshes = 0;
    int keys = 0;
};

}  // namespace vlx::test
