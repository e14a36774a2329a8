// Connections made from saved rows: the row's certificate options applied in
// the handshake (pin on first use, a changed certificate kept pending until
// trusted), the issue's own server, and the playlist push targets.
#include "tests/servers/saved_servers_fixture.h"

#include "tests/support/self_signed_certificate.h"

namespace {

using vlx::ServerConnectionRow;
using vlx::test::SelfSignedCertificate;

// Both forms hold one value: the fake peer takes the plain string, drafts and rows take the
// QString.
const char* const kPinnedToken = "jf-token-1";
const QString kPinnedTokenText = QString::fromLatin1(kPinnedToken);

// Adds to the fixture one helper that runs a connection test from the row as it is stored at that
// moment.
class SavedServerConnections : public vlx::test::SavedServersTest {
protected:
    // Only saved.id is used: the row is read from the table again, so a change to the caller's
    // copy counts only after writeServerConnectionRow.
    bool connects(const ServerConnectionRow& saved) {
        auto connection = connections->connectionForRow(row(saved.id));
        // A missing connection fails the test here. Without this, EXPECT_FALSE(connects(...))
        // would also pass for a row that gave no connection at all.
        EXPECT_TRUE(connection && *connection);
        return connection && *connection && (*connection)->testConnection();
    }
};

TEST_F(SavedServerConnections, ASelfSignedServerIsPinnedOnFirstUseAndAChangedCertificateWaitsForTrust) {
    SelfSignedCertificate first;
    SelfSignedCertificate second;
    // Both peers accept the same token, so the certificate is the only thing that can make the
    // second one fail.
    auto peer = jellyfin(kPinnedToken, &first);
    auto moved = jellyfin(kPinnedToken, &second);
    const auto id =
        servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kPinnedTokenText, true));
    ASSERT_TRUE(id.has_value()) << id.error().message.toStdString();
    // The save has tested the connection but stored no pin. The pin comes from the first
    // connection made from the stored row.
    EXPECT_FALSE(row(*id).pinnedCertSha256.has_value());

    ServerConnectionRow saved = row(*id);
    ASSERT_TRUE(connects(saved));
    EXPECT_EQ(row(*id).pinnedCertSha256, first.fingerprint());
    const auto entries = auditEntries();
    ASSERT_FALSE(entries.empty());
    // The add wrote an earlier entry, so the pin's entry is looked for at the back.
    EXPECT_EQ(entries.back().operation, QString::fromLatin1(vlx::kCertificateFirstUseOperation));
    // The row read here already carries the pin, so this handshake has to match it.
    ASSERT_TRUE(connects(row(*id)));

    // The same saved server now answers with another certificate.
    saved = row(*id);
    // The table is written directly because an edit through servers would test the new address
    // first and be refused. The row was read again just above so that it carries the pin; the
    // older copy predates it.
    saved.url = moved->baseUrl();
    ASSERT_TRUE(vlx::writeServerConnectionRow(*database, saved));
    EXPECT_FALSE(connects(saved));
    // The handshake fails before any HTTP request, so the token is not sent to a peer with an
    // unexpected certificate.
    EXPECT_TRUE(moved->requests().empty());
    // The old pin stays in force, and the new fingerprint is only noted beside it as pending.
    EXPECT_EQ(row(*id).pinnedCertSha256, first.fingerprint());
    EXPECT_EQ(row(*id).pendingCertSha256, second.fingerprint());
    // An edit tests against the saved pin too.
    const auto edit = servers->updateServerConnection(*id, draftFor(QStringLiteral("Den"), moved->baseUrl(), {}, true));
    // The draft permits self-signed certificates and its empty token falls back to the saved one,
    // so the pin is what refuses it.
    ASSERT_FALSE(edit.has_value());
    EXPECT_EQ(edit.error().kind, vlx::servers::SavedServerErrorKind::connectionFailed);

    const auto trusted =
        database->run([&](vlx::DbSession& session) { return vlx::trustPendingCertificate(session, *id); });
    // The outer value says that the database call worked, the inner one that a pending certificate
    // was there to trust.
    ASSERT_TRUE(trusted && *trusted);
    // The row is read again, so the connection is made with the newly trusted pin.
    EXPECT_TRUE(connects(row(*id)));
    EXPECT_EQ(row(*id).pinnedCertSha256, second.fingerprint());
    EXPECT_FALSE(moved->requestsTo("/System/Info").empty());
}

TEST_F(SavedServerConnections, WithoutTheRowsPermissionASelfSignedServerIsRefusedAndNothingPinned) {
    SelfSignedCertificate certificate;
    auto peer = jellyfin(kPinnedToken, &certificate);
    // draftFor leaves the self-signed permission off unless told otherwise.
    const auto refused =
        servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kPinnedTokenText));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message.startsWith(QStringLiteral("Couldn't connect: ")));
    EXPECT_TRUE(rows().empty());

    // The refused save left no row, so one is written past the connection test to try the same
    // refusal from a stored row.
    const ServerConnectionRow saved =
        savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), peer->baseUrl(), kPinnedTokenText);
    EXPECT_FALSE(connects(saved));
    EXPECT_TRUE(peer->requests().empty());
    // Without the permission the certificate is not even noted as pending, so there is nothing to
    // trust later.
    EXPECT_FALSE(row(saved.id).pinnedCertSha256 || row(saved.id).pendingCertSha256);
}

TEST_F(SavedServerConnections, RowsWithoutATokenOrOfAnUnknownTypeGiveNoConnection) {
    // An empty token leaves tokenKey unset. Nothing has to listen on port 9, as this test builds
    // connections but does not use them.
    const ServerConnectionRow noToken =
        savedRow(QStringLiteral("plex"), QStringLiteral("P"), QStringLiteral("http://127.0.0.1:9"), {});
    // This row has a token, so only the capital letter in its type can rule it out: types are
    // matched exactly.
    const ServerConnectionRow capital =
        savedRow(QStringLiteral("Plex"), QStringLiteral("Q"), QStringLiteral("http://127.0.0.1:9"), kPinnedTokenText);
    const ServerConnectionRow tautulli = savedRow(QStringLiteral("tautulli"), QStringLiteral("T"),
                                                  QStringLiteral("http://127.0.0.1:9"), kPinnedTokenText);
    for (const auto& saved : {noToken, capital}) {
        const auto connection = connections->connectionForRow(saved);
        // Such a row is no error: the result holds a value, and that value is a null pointer.
        // Callers have to check both.
        ASSERT_TRUE(connection.has_value());
        EXPECT_EQ(connection->get(), nullptr) << saved.serverType.toStdString();
    }
    const auto made = connections->connectionForRow(tautulli);
    ASSERT_TRUE(made && *made);
    EXPECT_EQ((*made)->serverType(), QStringLiteral("tautulli"));
}

TEST_F(SavedServerConnections, AnIssueReachesOnlyTheServerOfItsNameAndType) {
    auto den = jellyfin(kPinnedToken);
    auto attic = jellyfin("jf-token-2");
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), kPinnedTokenText);
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Attic"), attic->baseUrl(), QStringLiteral("jf-token-2"));

    const auto connection = connections->connectionForIssueServer(QStringLiteral("Attic"), QStringLiteral("jellyfin"));
    ASSERT_TRUE(connection && *connection) << (connection ? std::string() : connection.error().toStdString());
    // The peers take different tokens, so this passes only if Attic's own token was read from the
    // store.
    EXPECT_TRUE((*connection)->testConnection());
    EXPECT_FALSE(attic->requestsTo("/System/Info").empty());
    EXPECT_TRUE(den->requests().empty());

    // Attic is saved as Jellyfin only, so the name alone is not enough.
    const auto otherType = connections->connectionForIssueServer(QStringLiteral("Attic"), QStringLiteral("emby"));
    ASSERT_FALSE(otherType.has_value());
    EXPECT_EQ(otherType.error(), QStringLiteral("No active Emby connection found"));
    // Names are matched here with their letter case, although adding a server treats "den" and
    // "Den" as the same name.
    const auto unknownName = connections->connectionForIssueServer(QStringLiteral("attic"), QStringLiteral("jellyfin"));
    ASSERT_FALSE(unknownName.has_value());
    EXPECT_EQ(unknownName.error(), QStringLiteral("No active Jellyfin connection found"));

    // Rows saved before names had to be unique may still share one.
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), QStringLiteral("http://127.0.0.1:9"), kPinnedTokenText);
    // savedRow skips the duplicate check. With two rows matching, the look-up refuses to choose
    // one, since the issue could belong to either.
    const auto shared = connections->connectionForIssueServer(QStringLiteral("Den"), QStringLiteral("jellyfin"));
    ASSERT_FALSE(shared.has_value());
    EXPECT_EQ(shared.error(), QStringLiteral("Den names two saved servers"));
    EXPECT_TRUE(den->requests().empty());
}

TEST_F(SavedServerConnections, PlaylistTargetsTakeTheAdministratorAndSurviveAFailedUserLookUp) {
    auto den = jellyfin(kPinnedToken);
    // The guest comes first, so taking the first user instead of the administrator would fail the
    // test.
    den->setDocument("/Users", Json::array({{{"Id", "u-guest"}, {"Policy", {{"IsAdministrator", false}}}},
                                            {{"Id", "u-admin"}, {"Policy", {{"IsAdministrator", true}}}}}));
    auto attic = jellyfin("jf-token-2");  // no "/Users": 404
    // The rows are saved in the order in which the targets are expected below.
    const auto plex = savedRow(QStringLiteral("plex"), QStringLiteral("P"), QStringLiteral("http://127.0.0.1:9"),
                               QStringLiteral("px"));
    savedRow(QStringLiteral("tautulli"), QStringLiteral("T"), QStringLiteral("http://127.0.0.1:9"),
             QStringLiteral("tt"));
    const auto first =
        savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), kPinnedTokenText, true);
    savedRow(QStringLiteral("emby"), QStringLiteral("E"), QStringLiteral("http://127.0.0.1:9"), {});
    const auto second =
        savedRow(QStringLiteral("jellyfin"), QStringLiteral("Attic"), attic->baseUrl(), QStringLiteral("jf-token-2"));

    const auto targets = connections->playlistPushTargets();
    ASSERT_TRUE(targets.has_value());
    // Five rows are saved; the Tautulli row and the Emby row without a token give no target, which
    // leaves three.
    ASSERT_EQ(targets->size(), 3u);
    EXPECT_EQ((*targets)[0].connectionId, plex.id);
    EXPECT_EQ((*targets)[0].token, QStringLiteral("px"));
    EXPECT_TRUE((*targets)[0].userId.isEmpty());
    EXPECT_EQ((*targets)[1].connectionId, first.id);
    EXPECT_EQ((*targets)[1].userId, QStringLiteral("u-admin"));
    EXPECT_TRUE((*targets)[1].allowSelfSignedCert);
    EXPECT_EQ((*targets)[2].connectionId, second.id);
    // The 404 for "/Users" costs this target its user id but not its place in the list. The next
    // check shows that the look-up was really tried.
    EXPECT_TRUE((*targets)[2].userId.isEmpty());
    EXPECT_FALSE(attic->requestsTo("/Users").empty());
}

}  // namespace
