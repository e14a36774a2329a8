// Adding, editing and removing saved servers: the row, its token in the
// secure store only, the audit entries, and the refusals that store nothing.
#include "tests/servers/saved_servers_fixture.h"
#include "tests/support/self_signed_certificate.h"

#include <nlohmann/json.hpp>

namespace {

using vlx::ServerConnectionRow;
using vlx::servers::SavedServerErrorKind;
using vlx::servers::ServerConnectionDraft;

const char* const kSavedToken = "jf-token-1";
const QString kSavedTokenText = QString::fromLatin1(kSavedToken);
// The wording for saving and editing; testing a draft has a message of its own.
const QString kTokenRequired = QStringLiteral("Token is required — paste the server's API key / token before saving.");

// Gives these tests their suite name. Inside them a plain SavedServers means this class, so the
// class under test has to be written with its namespace.
class SavedServers : public vlx::test::SavedServersTest {};

TEST_F(SavedServers, AddKeepsTheTokenOnlyInTheSecureStoreAndRecordsTheChange) {
    auto peer = jellyfin(kSavedToken);
    const auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(id.has_value()) << id.error().message.toStdString();

    const ServerConnectionRow saved = row(*id);
    // The key is built from the clock's milliseconds. The manual clock moves only when told to, so
    // the same key can be worked out after the save.
    const QString key = QStringLiteral("cvn_server_%1").arg(clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(saved.tokenKey, key);
    EXPECT_EQ(saved.url, peer->baseUrl());
    EXPECT_TRUE(saved.useServerMetadata);
    // A plain draft leaves all four unset; in particular, a server reached over plain HTTP gets no
    // pin.
    EXPECT_FALSE(saved.isLocal || saved.allowSelfSignedCert || saved.pinnedCertSha256 || saved.pendingCertSha256);
    EXPECT_EQ(storedSecrets().value(key), kSavedTokenText);
    // The row's texts are searched for the token itself; the row may only hold the key under which
    // the store keeps it.
    for (const QString& text : {saved.serverType, saved.name, saved.url, saved.tokenKey.value_or(QString()),
                                saved.mediaPathPrefix.value_or(QString())})
        EXPECT_FALSE(text.contains(kSavedTokenText));
    // The save asked the server before storing anything.
    EXPECT_FALSE(peer->requestsTo("/System/Info").empty());

    const auto entries = auditEntries();
    // One add gives exactly one entry; the connection test made on the way adds none.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].operation, QStringLiteral("server_connection_add"));
    const auto details = nlohmann::json::parse(entries[0].details.value_or(QString()).toStdString());
    // Comparing the whole object also catches an extra field, such as an address that should not
    // be in the log.
    EXPECT_EQ(details, (nlohmann::json{{"serverType", "jellyfin"}, {"name", "Den"}}));
    EXPECT_FALSE(entries[0].details->contains(kSavedTokenText));
    EXPECT_EQ(statsRefreshes, 1);

    // A second add within the same millisecond gets a key of its own.
    auto other = jellyfin("jf-token-2");
    // The clock has not moved, so a key made from the time alone would be the first server's key
    // again, and writing the second token would overwrite the first.
    const auto second = servers->saveServerConnection(
        draftFor(QStringLiteral("Attic"), other->baseUrl(), QStringLiteral("jf-token-2")));
    ASSERT_TRUE(second.has_value()) << second.error().message.toStdString();
    EXPECT_NE(row(*second).tokenKey, key);
    // The first token is still under its own key, so the second add did not touch it.
    EXPECT_EQ(storedSecrets().value(key), kSavedTokenText);
}

// One draft that has to be refused while a server named Den is already saved.
struct RefusalCase {
    const char* name;
    QString url;  // "@" stands for the saved server's host and port, "#" for its port
    QString serverName;
    QString token;
    SavedServerErrorKind kind;
    QString message;  // empty: only the beginning is checked
    // Used where the rest of the text varies, such as the cause of a failed connection. Left at
    // {}, it demands nothing of the message.
    QString messageStart;
};

// WithParamInterface is added to the fixture because TestWithParam would bring in a second
// ::testing::Test base.
class SavedServerRefusals : public vlx::test::SavedServersTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case runs in a new fixture, so Den is the only saved server and a refusal can only come
// from Den or from the draft itself.
TEST_P(SavedServerRefusals, AreRaisedAndStoreNothing) {
    const RefusalCase& c = GetParam();
    auto peer = jellyfin(kSavedToken);
    const QString hostPort = peer->baseUrl().mid(QStringLiteral("http://").size());
    ASSERT_TRUE(servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText)));
    // Taken after Den is saved, so that any later difference comes from the refused draft.
    const auto secretsBefore = storedSecrets();
    const auto auditsBefore = auditEntries().size();

    QString url = c.url;
    url.replace(u'@', hostPort);
    url.replace(u'#', hostPort.section(u':', 1));
    const auto refused = servers->saveServerConnection(draftFor(c.serverName, url, c.token));
    ASSERT_FALSE(refused.has_value());
    // The kind also shows which check stopped the draft: a duplicate is reported before any
    // connection is tried.
    EXPECT_EQ(refused.error().kind, c.kind);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(refused.error().message, c.message);
    }
    EXPECT_TRUE(refused.error().message.startsWith(c.messageStart)) << refused.error().message.toStdString();
    EXPECT_EQ(rows().size(), 1u);
    // The store is compared as a whole, so a token written and left behind under a new key would
    // show up as well.
    EXPECT_EQ(storedSecrets(), secretsBefore);
    EXPECT_EQ(auditEntries().size(), auditsBefore);
}

// The message names the server already saved, not the name typed in the draft.
const QString kDuplicateDen = QStringLiteral(
    "A server with this URL is already configured (\"Den\"). Remove it first or edit the existing entry.");

INSTANTIATE_TEST_SUITE_P(Cases, SavedServerRefusals,
                         ::testing::Values(RefusalCase{"spacesOnlyTokenBeforeTheAddress",
                                                       QStringLiteral("ftp://nowhere"),
                                                       QStringLiteral("B"),
                                                       QStringLiteral("   "),
                                                       SavedServerErrorKind::invalidInput,
                                                       kTokenRequired,
                                                       {}},
                                           RefusalCase{"addressRefused",
                                                       QStringLiteral("ftp://127.0.0.1"),
                                                       QStringLiteral("B"),
                                                       kSavedTokenText,
                                                       SavedServerErrorKind::invalidInput,
                                                       {},
                                                       {}},
                                           RefusalCase{"sameAddressOtherLetterCase",
                                                       QStringLiteral("HTTP://@"),
                                                       QStringLiteral("B"),
                                                       kSavedTokenText,
                                                       SavedServerErrorKind::duplicateAddress,
                                                       kDuplicateDen,
                                                       {}},
                                           RefusalCase{"sameAddressWithAPath",
                                                       QStringLiteral("http://@/web/index.html"),
                                                       QStringLiteral("B"),
                                                       kSavedTokenText,
                                                       SavedServerErrorKind::duplicateAddress,
                                                       kDuplicateDen,
                                                       {}},
                                           RefusalCase{"sameNameOtherLetterCase",
                                                       QStringLiteral("http://127.0.0.1:9"),
                                                       QStringLiteral("dEN"),
                                                       kSavedTokenText,
                                                       SavedServerErrorKind::duplicateName,
                                                       {},
                                                       QStringLiteral("A server named \"Den\"")},
                                           RefusalCase{"sameHostOverHttpsIsAnotherServer",
                                                       QStringLiteral("https://@"),
                                                       QStringLiteral("B"),
                                                       kSavedTokenText,
                                                       SavedServerErrorKind::connectionFailed,
                                                       {},
                                                       QStringLiteral("Couldn't connect: ")},
                                           RefusalCase{"tokenTheServerRefuses",
                                                       QStringLiteral("http://localhost:#"),
                                                       QStringLiteral("B"),
                                                       QStringLiteral("wrong"),
                                                       SavedServerErrorKind::connectionFailed,
                                                       {},
                                                       QStringLiteral("Couldn't connect: ")}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // The name becomes part of the test's name, so each must be unique
                             // and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(SavedServers, AnExplicitDefaultPortNamesTheSameServer) {
    auto peer = jellyfin(kSavedToken);
    // The first save needs a live peer, because its connection test has to pass before a row
    // exists.
    const auto first = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(first.has_value());
    // Rewrite the saved address to one without a port, as a user may have typed it.
    ServerConnectionRow saved = row(*first);
    // Written directly, since no peer answers at this address and an edit would fail its
    // connection test.
    saved.url = QStringLiteral("http://Media.Example");
    ASSERT_TRUE(vlx::writeServerConnectionRow(*database, saved));
    // Port 80 is the default for http, host names ignore letter case and the path is not compared,
    // so both addresses come down to the same server. The name B is free, which leaves the address
    // as the only reason to refuse.
    const auto refused = servers->saveServerConnection(
        draftFor(QStringLiteral("B"), QStringLiteral("http://media.example:80/jellyfin"), kSavedTokenText));
    ASSERT_FALSE(refused.has_value());
    // This kind, rather than connectionFailed, shows that the refusal came before anyone tried to
    // reach the host.
    EXPECT_EQ(refused.error().kind, SavedServerErrorKind::duplicateAddress);
}

TEST_F(SavedServers, EditWithoutATypedTokenTestsWithTheSavedOneAndKeepsIt) {
    auto peer = jellyfin(kSavedToken);
    const auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(id.has_value());
    const auto secretsBefore = storedSecrets();

    // Spaces alone count as no token typed. The address stays the same, so this also shows that a
    // server is not taken for a duplicate of itself.
    ServerConnectionDraft edit = draftFor(QStringLiteral("Den upstairs"), peer->baseUrl(), QStringLiteral("  "));
    edit.isLocal = true;
    edit.mediaPathPrefix = QStringLiteral("/srv/media");
    const auto updated = servers->updateServerConnection(*id, edit);
    // The edit tests the connection as an add does, so success means that the saved token was
    // found and accepted.
    ASSERT_TRUE(updated.has_value()) << updated.error().message.toStdString();
    const ServerConnectionRow saved = row(*id);
    EXPECT_EQ(saved.name, QStringLiteral("Den upstairs"));
    EXPECT_TRUE(saved.isLocal);
    EXPECT_EQ(saved.mediaPathPrefix, QStringLiteral("/srv/media"));
    // The store still has the same single key and value: an edit without a token writes no secret.
    EXPECT_EQ(storedSecrets(), secretsBefore);
    EXPECT_EQ(auditEntries().back().operation, QStringLiteral("server_connection_update"));

    // A typed token replaces the value under the same key.
    ASSERT_TRUE(
        servers->updateServerConnection(*id, draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText)));
    // An edit keeps the key made when the server was added. A new key would leave the old token in
    // the store with no row pointing to it.
    EXPECT_EQ(row(*id).tokenKey, saved.tokenKey);
    // One entry in all, so the edit did not add a second one beside the first.
    EXPECT_EQ(storedSecrets().size(), 1);

    // With the entry gone and nothing typed there is no token to test with.
    ASSERT_TRUE(secrets->deleteSecret(*saved.tokenKey));
    const auto refused = servers->updateServerConnection(*id, draftFor(QStringLiteral("Den"), peer->baseUrl(), {}));
    ASSERT_FALSE(refused.has_value());
    // A key whose entry is missing is treated like a token that was not given, with the same
    // message as for a new server.
    EXPECT_EQ(refused.error().message, kTokenRequired);

    // Only one row exists, so this id belongs to none. The draft itself is valid, which leaves the
    // unknown id as the reason.
    const auto gone =
        servers->updateServerConnection(*id + 9, draftFor(QStringLiteral("X"), peer->baseUrl(), kSavedTokenText));
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(gone.error().message, QStringLiteral("Server connection not found"));
}

TEST_F(SavedServers, EditRefusesAnotherServersAddressOrNameAndAWrongToken) {
    auto den = jellyfin(kSavedToken);
    auto attic = jellyfin("jf-token-2");
    const auto first = servers->saveServerConnection(draftFor(QStringLiteral("Den"), den->baseUrl(), kSavedTokenText));
    const auto second = servers->saveServerConnection(
        draftFor(QStringLiteral("Attic"), attic->baseUrl(), QStringLiteral("jf-token-2")));
    ASSERT_TRUE(first && second);
    const auto auditsBefore = auditEntries().size();

    // Attic's row is given Den's address. The kind shows that other rows are compared before the
    // connection is tested, where Attic's saved token would have failed anyway.
    const auto address =
        servers->updateServerConnection(*second, draftFor(QStringLiteral("Attic"), den->baseUrl(), {}));
    ASSERT_FALSE(address.has_value());
    EXPECT_EQ(address.error().kind, SavedServerErrorKind::duplicateAddress);
    // The name check ignores letter case when editing too, so "den" collides with Den.
    const auto name = servers->updateServerConnection(*second, draftFor(QStringLiteral("den"), attic->baseUrl(), {}));
    ASSERT_FALSE(name.has_value());
    EXPECT_EQ(name.error().kind, SavedServerErrorKind::duplicateName);
    // Address and name are Attic's own, so the draft passes both duplicate checks and fails on the
    // token.
    const auto token = servers->updateServerConnection(
        *second, draftFor(QStringLiteral("Attic"), attic->baseUrl(), QStringLiteral("wrong")));
    ASSERT_FALSE(token.has_value());
    EXPECT_EQ(token.error().kind, SavedServerErrorKind::connectionFailed);
    // The typed token is tested before it is stored, so a wrong one does not replace the working
    // one.
    EXPECT_EQ(storedSecrets().value(*row(*second).tokenKey), QStringLiteral("jf-token-2"));
    // None of the three refused edits left an audit entry.
    EXPECT_EQ(auditEntries().size(), auditsBefore);
}

TEST_F(SavedServers, RemoveDeletesTheTokenAndThenTheRow) {
    auto peer = jellyfin(kSavedToken);
    const auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(id.has_value());
    ASSERT_TRUE(servers->removeServerConnection(*id));
    EXPECT_TRUE(rows().empty());
    // The token went with the row; nothing else could find it once its key was lost.
    EXPECT_TRUE(storedSecrets().isEmpty());
    auto entries = auditEntries();
    EXPECT_EQ(entries.back().operation, QStringLiteral("server_connection_remove"));
    // The entry still names the server, so the type and name have to be read before the row is
    // deleted.
    EXPECT_EQ(nlohmann::json::parse(entries.back().details->toStdString()),
              (nlohmann::json{{"serverType", "jellyfin"}, {"name", "Den"}}));

    // Removing an id that no longer exists succeeds as well and is recorded, but with blank
    // details, as there is no row to take them from.
    ASSERT_TRUE(servers->removeServerConnection(*id));
    // The earlier list is a snapshot and does not hold the second removal.
    entries = auditEntries();
    EXPECT_EQ(nlohmann::json::parse(entries.back().details->toStdString()),
              (nlohmann::json{{"serverType", ""}, {"name", ""}}));
}

TEST_F(SavedServers, RemoveKeepsTheServerWhenTheKeyringRefusesItsToken) {
    auto peer = jellyfin(kSavedToken);
    const auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(id.has_value());
    // Copied before the attempt, so that the row can be compared with it afterwards.
    const QString key = *row(*id).tokenKey;
    const auto auditsBefore = auditEntries().size();

    // The same store file, its writes refused as a locked keyring refuses them.
    const auto same = [](const QByteArray& bytes) -> vlx::Result<QByteArray, vlx::SecureStoreError> { return bytes; };
    // The first transform is applied when the store is written. Deleting an entry rewrites the
    // store, so the deletion fails here, while the second transform still lets the file be read.
    const auto refuse = [](const QByteArray&) -> vlx::Result<QByteArray, vlx::SecureStoreError> {
        return tl::make_unexpected(
            vlx::SecureStoreError{vlx::SecureStoreErrorKind::KeyUnavailable, QStringLiteral("keyring locked"), {}});
    };
    vlx::SecureStoreTiming timing;
    // Waiting does nothing, so any pause between attempts costs the test no time.
    timing.wait = [](std::chrono::milliseconds) {};
    // It opens the same folder as the fixture's store, so it sees the token saved above.
    auto locked = std::make_shared<vlx::VlxSecureStorage>(
        dir.filePath(QStringLiteral("support")), vlx::SecureStoreTransforms{refuse, same}, vlx::SecureStoreErrorReporter{},
        nullptr, timing);
    // A second SavedServers on the same library and audit log; only its secure store differs from
    // the fixture's.
    vlx::servers::SavedServers refusing({database, locked, *audit, clock, {}});

    const auto removed = refusing.removeServerConnection(*id);
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().kind, SavedServerErrorKind::secureStore);
    // The token is deleted first, and the row only if that worked. The other way round, a refusing
    // keyring would leave a token in the store that no row names, and the user could not try the
    // removal again.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].tokenKey, key);
    // Read through the fixture's own store, which shows that the file itself was left unchanged.
    EXPECT_EQ(storedSecrets().value(key), kSavedTokenText);
    // A removal that did not happen is not recorded as one.
    EXPECT_EQ(auditEntries().size(), auditsBefore);
}

TEST_F(SavedServers, TheDraftTestUsesTheSavedTokenAndSaysWhatIsMissing) {
    auto peer = jellyfin(kSavedToken);
    const auto id = servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText));
    ASSERT_TRUE(id.has_value());
    // The result is an optional failure, so an empty one means that the test passed. The draft has
    // no token; the one saved for this id was used.
    EXPECT_FALSE(servers->testServerDraft(*id, draftFor(QStringLiteral("Den"), peer->baseUrl(), {})).has_value());

    // An address of spaces counts as missing and is reported before any connection is tried.
    const auto noUrl = servers->testServerDraft(*id, draftFor(QStringLiteral("Den"), QStringLiteral("  "), {}));
    ASSERT_TRUE(noUrl.has_value());
    EXPECT_EQ(noUrl->message, QStringLiteral("Enter the server URL first."));
    // Id 0 stands for a server not saved yet, so there is no stored token to fall back on.
    const auto noToken = servers->testServerDraft(0, draftFor(QStringLiteral("New"), peer->baseUrl(), {}));
    ASSERT_TRUE(noToken.has_value());
    EXPECT_EQ(noToken->message, QStringLiteral("Token is required — paste the server API key / token first."));
    // A typed token takes precedence over the saved one, otherwise this would pass like the first
    // call.
    const auto wrong =
        servers->testServerDraft(*id, draftFor(QStringLiteral("Den"), peer->baseUrl(), QStringLiteral("bad")));
    ASSERT_TRUE(wrong.has_value());
    EXPECT_EQ(wrong->kind, vlx::servers::ServerFailureKind::authRejected);

    // The token and address are good, so only the capital letter in the type can fail. The
    // settings test matches types exactly, as building a connection does.
    vlx::servers::ServerSettingsProbe probe;
    probe.serverType = QStringLiteral("Jellyfin");
    probe.token = kSavedTokenText;
    probe.url = peer->baseUrl();
    const auto unknown = vlx::servers::testServerSettings(probe);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->message, QStringLiteral("Unknown server type."));
}

TEST_F(SavedServers, NoTokenReachesALogLine) {
    // Set up before anything else, so that lines from every step below are captured.
    vlx::test::LogCapture log;
    vlx::test::SelfSignedCertificate first;
    vlx::test::SelfSignedCertificate second;
    auto peer = jellyfin(kSavedToken, &first);
    auto moved = jellyfin(kSavedToken, &second);
    // A token the peers do not accept, and different from the saved one, so the log can be
    // searched for each separately.
    const QString typed = QStringLiteral("typed-token-7");
    // A refused save is included because failures are where a request's details are most likely to
    // be logged.
    EXPECT_FALSE(servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), typed, true)));
    const auto id =
        servers->saveServerConnection(draftFor(QStringLiteral("Den"), peer->baseUrl(), kSavedTokenText, true));
    ASSERT_TRUE(id.has_value());
    ServerConnectionRow saved = row(*id);
    // The first round pins the peer's certificate. The second meets another certificate under that
    // pin, so the lines of both an accepted and a refused handshake are covered.
    for (const QString& url : {peer->baseUrl(), moved->baseUrl()}) {
        // Read again in each round, as the connection made in the previous one may have changed
        // the stored pin.
        saved = row(*id);
        saved.url = url;
        ASSERT_TRUE(vlx::writeServerConnectionRow(*database, saved));
        auto connection = connections->connectionForRow(saved);
        ASSERT_TRUE(connection && *connection);
        (void)(*connection)->testConnection();
    }
    // This edit carries a typed token to the peer whose certificate does not match the pin.
    EXPECT_FALSE(servers->updateServerConnection(*id, draftFor(QStringLiteral("Den"), moved->baseUrl(), typed, true)));
    ASSERT_TRUE(servers->removeServerConnection(*id));

    // Shows that the capture really works; with an empty log the loop below would pass without
    // checking a line.
    EXPECT_TRUE(log.contains(QStringLiteral("server_connection_remove")));
    // Both tokens are looked for in each line: the one the store held and the one that was only
    // typed.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kSavedTokenText)) << line.toStdString();
        EXPECT_FALSE(line.contains(typed)) << line.toStdString();
    }
}

}  // namespace
