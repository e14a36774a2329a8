// The Server Integrations page's state on a real library and secure store,
// with fake Jellyfin peers on 127.0.0.1: the live list, adding, rescans one
// after another, certificate decisions and removal.

#include "app/servers/server_integrations_state.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/table_helpers.h"
#include "app/servers/media_server_health.h"
#include "tests/servers/saved_servers_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vlx::test {
namespace {

// Runs the page's state against real storage and background threads. Results arrive through the
// event loop, so the tests start an action, check what holds at once, and then use waitFor for the
// rest.
class ServerIntegrationsStateTest : public SavedServersTest {
protected:
    // Ends only when the first list has loaded or failed, so that a test never starts on a state
    // that is still loading.
    void SetUp() override {
        SavedServersTest::SetUp();
        // The shared pointers get deleters that do nothing, because the fixture already owns both
        // objects and a second delete would be a double free. They do not keep the objects alive
        // either, so the state must be gone before the fixture releases them.
        state = std::make_unique<servers::ServerIntegrationsState>(servers::ServerIntegrationsServices{
            database, std::shared_ptr<servers::SavedServers>(servers.get(), [](servers::SavedServers*) {}),
            std::shared_ptr<servers::SavedServerConnections>(connections.get(),
                                                             [](servers::SavedServerConnections*) {}),
            threads.runner()});
        // Notices are recorded in the order they are given, which lets a test compare the whole
        // sequence.
        QObject::connect(state.get(), &servers::ServerIntegrationsState::notice,
                         [this](const servers::ServerNotice& notice) { notices.push_back(notice); });
        ASSERT_TRUE(
            waitFor([this] { return state->listStatus() != servers::ServerIntegrationsState::ListStatus::loading; }));
    }
    // Takes things down in order of use: first the state, which hands work to the threads, then
    // the threads, and last the database and servers that the work relies on.
    void TearDown() override {
        state.reset();
        threads.close();
        SavedServersTest::TearDown();
    }

    // Handles events until the condition holds and returns false after about 20 seconds. Sleeping
    // instead would hang every test, since results queued from other threads are delivered only
    // while this thread processes events.
    template <class Condition>
    static bool waitFor(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000) return false;
            // The 20 ms is an upper limit for one round, so the condition is looked at again soon
            // even when events keep coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Saves straight through SavedServers and not through the form, so the state has to notice the
    // new row by itself. The token matches peers made with jellyfin("key"). Gives 0 if the save
    // failed, after marking the test as failed.
    qint64 saved(const QString& name, const FakeMediaBrowserServer& peer) {
        auto id = servers->saveServerConnection(draftFor(name, peer.baseUrl(), QStringLiteral("key")));
        EXPECT_TRUE(id.has_value());
        return id ? *id : 0;
    }

    BackgroundThreads threads;
    std::unique_ptr<servers::ServerIntegrationsState> state;
    std::vector<servers::ServerNotice> notices;
};

// Covers one successful add and then a refused one on the same form object. form is a reference
// into the state, so it shows what addServer does to the fields.
TEST_F(ServerIntegrationsStateTest, AddSavesTheFormListsTheServerAndEmptiesOnlyItsTexts) {
    auto peer = jellyfin("key");
    servers::AddServerFormValues& form = state->form();
    form.serverType = QStringLiteral("jellyfin");
    // The blanks around the address and the token must be gone from what is stored, as the checks
    // on row.url and the secret show.
    form.url = peer->baseUrl() + QStringLiteral("  ");
    form.token = QStringLiteral(" key ");
    form.mediaPathPrefix = QStringLiteral("/media");
    form.isLocal = true;
    form.useServerMetadata = false;
    form.allowSelfSignedCert = true;
    // The save runs in the background, but saving() has to be true as soon as the call returns.
    state->addServer();
    EXPECT_TRUE(state->saving());
    // Waits for both, since the end of the save and the arrival of the row in the live list are
    // separate events.
    ASSERT_TRUE(waitFor([this] { return !state->saving() && state->rows().size() == 1; }));

    const ServerConnectionRow row = state->rows().front();
    // The form's name was left unset, so one is made from the type in capitals: jellyfin gives
    // "JELLYFIN Server".
    EXPECT_EQ(row.name, QStringLiteral("JELLYFIN Server"));
    EXPECT_EQ(row.url, peer->baseUrl());
    EXPECT_TRUE(row.isLocal);
    EXPECT_FALSE(row.useServerMetadata);
    // The row carries only the key under which the token is kept; the token itself is read from
    // the secret store.
    EXPECT_EQ(storedSecrets().value(*row.tokenKey), QStringLiteral("key"));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(),
              (servers::ServerNotice{servers::kServerSavedNotice, servers::ServerNoticeLevel::success}));
    // The texts belong to one server and are cleared, and so is the certificate exception, which
    // must not carry over to the next server. The type and the two other options stay as chosen.
    EXPECT_TRUE(form.url.isEmpty() && form.token.isEmpty() && form.mediaPathPrefix.isEmpty());
    EXPECT_FALSE(form.allowSelfSignedCert);
    EXPECT_TRUE(form.isLocal);
    EXPECT_FALSE(form.useServerMetadata);
    EXPECT_EQ(form.serverType, QStringLiteral("jellyfin"));

    // The same address again is refused, and every value stays for the user to fix.
    form.url = peer->baseUrl();
    form.token = QStringLiteral("key");
    form.name = QStringLiteral("Again");
    state->addServer();
    ASSERT_TRUE(waitFor([this] { return !state->saving(); }));
    // A duplicate address is a warning, not an error. The kept name shows that the form is emptied
    // only after a successful save.
    EXPECT_EQ(notices.back().level, servers::ServerNoticeLevel::warning);
    EXPECT_EQ(form.name, QStringLiteral("Again"));
    EXPECT_EQ(rows().size(), 1u);
}

// Three peers make the order visible, and the last one fails so that a bad answer is covered as
// well.
TEST_F(ServerIntegrationsStateTest, RescanAllAsksEachServerInListOrderOneAtATime) {
    auto den = jellyfin("key");
    auto loft = jellyfin("key");
    auto attic = jellyfin("key");
    saved(QStringLiteral("Den"), *den);
    saved(QStringLiteral("Loft"), *loft);
    saved(QStringLiteral("Attic"), *attic);
    ASSERT_TRUE(waitFor([this] { return state->rows().size() == 3; }));
    attic->answerHtmlWith(500);

    // The flag is set before the call returns, which is what lets the second press be recognized
    // and dropped.
    state->rescanAll();
    EXPECT_TRUE(state->rescanningAll());
    state->rescanAll();  // pressed again while it runs: nothing more is asked
    ASSERT_TRUE(waitFor([this] { return !state->rescanningAll(); }));

    EXPECT_EQ(den->requestsTo("/Library/Refresh").size(), 1u);
    EXPECT_EQ(loft->requestsTo("/Library/Refresh").size(), 1u);
    // Each question is followed by its own answer. If the servers were asked at the same time, two
    // asked notices could stand side by side. Three servers give six notices, so the ignored
    // second press added none.
    std::vector<servers::ServerNotice> expected{servers::rescanAskedNotice(QStringLiteral("Den")),
                                                servers::rescanAnsweredNotice(QStringLiteral("Den"), true),
                                                servers::rescanAskedNotice(QStringLiteral("Loft")),
                                                servers::rescanAnsweredNotice(QStringLiteral("Loft"), true),
                                                servers::rescanAskedNotice(QStringLiteral("Attic")),
                                                servers::rescanAnsweredNotice(QStringLiteral("Attic"), false)};
    EXPECT_EQ(notices, expected);
    EXPECT_FALSE(state->isRescanning(state->rows().front().id));
}

// The run over all servers and a row's own rescan are tracked apart, so neither may block the
// other.
TEST_F(ServerIntegrationsStateTest, ARowsOwnRescanStaysUsableWhileAllAreAsked) {
    auto den = jellyfin("key");
    auto loft = jellyfin("key");
    const qint64 denId = saved(QStringLiteral("Den"), *den);
    saved(QStringLiteral("Loft"), *loft);
    ASSERT_TRUE(waitFor([this] { return state->rows().size() == 2; }));

    state->rescanAll();
    EXPECT_FALSE(state->isRescanning(denId));  // the run marks no row busy
    state->rescan(state->rows().front());      // Den's own button while the run asks Den
    EXPECT_TRUE(state->isRescanning(denId));
    // The two finish in no fixed order, so both flags have to clear before the requests are
    // counted.
    ASSERT_TRUE(waitFor([&] { return !state->rescanningAll() && !state->isRescanning(denId); }));

    // Den was asked once by the run and once by its own button, which is two; Loft only by the
    // run.
    EXPECT_EQ(den->requestsTo("/Library/Refresh").size(), 2u);
    EXPECT_EQ(loft->requestsTo("/Library/Refresh").size(), 1u);
}

// Two servers start with the same pinned and offered fingerprints and get opposite decisions, so
// any difference afterwards comes from the decision.
TEST_F(ServerIntegrationsStateTest, CertificateDecisionsAndRemovalChangeTheLiveList) {
    auto den = jellyfin("key");
    auto loft = jellyfin("key");
    const qint64 first = saved(QStringLiteral("Den"), *den);
    const qint64 second = saved(QStringLiteral("Loft"), *loft);
    // A SHA-256 fingerprint in hex has 64 digits, so both strings have the right length and differ
    // in every place.
    const QString pinned(64, QLatin1Char('a'));
    const QString offered(64, QLatin1Char('b'));
    // Puts the rows directly into the state that a changed certificate would leave: one
    // fingerprint pinned, another waiting for a decision. The first write that fails ends the
    // function with its error.
    ASSERT_TRUE(database->run([&](DbSession& session) -> DbResult<bool> {
        for (const qint64 id : {first, second}) {
            ServerConnectionsCompanion pin;
            pin.pinnedCertSha256 = pinned;
            if (auto stored = updateById<ServerConnections>(session, pin, id); !stored) {
                return tl::unexpected(stored.error());
            }
            if (auto pending = setPendingCertFingerprint(session, id, offered); !pending) {
                return tl::unexpected(pending.error());
            }
        }
        return true;
    }));
    // These writes bypass the page's state, so the decisions below have to wait until the live
    // list shows both pending fingerprints.
    ASSERT_TRUE(waitFor([this] {
        return state->rows().size() == 2 && state->rows()[0].pendingCertSha256 && state->rows()[1].pendingCertSha256;
    }));

    // Both decisions are started without waiting in between, so they must not disturb each other.
    state->trustCertificate(first);
    state->keepBlockingCertificate(second);
    const servers::ServerNotice trusted{servers::kCertificateTrustedNotice, servers::ServerNoticeLevel::success};
    // Both rows lose their pending fingerprint whichever way it was decided. Checking for an empty
    // notices list first keeps back() from being called on it.
    ASSERT_TRUE(waitFor([&] {
        return !state->rows()[0].pendingCertSha256 && !state->rows()[1].pendingCertSha256 && !notices.empty() &&
               notices.back() == trusted;
    }));
    // Trusting replaces the pinned value with the offered one, all b; blocking drops the offer and
    // leaves the old pin, all a.
    EXPECT_EQ(row(first).pinnedCertSha256, offered);
    EXPECT_EQ(row(second).pinnedCertSha256, pinned);

    // The other row has to survive, so the id that remains is checked and not just the count.
    state->removeServer(first);
    const servers::ServerNotice removed{servers::kServerRemovedNotice, servers::ServerNoticeLevel::success};
    ASSERT_TRUE(waitFor([&] { return state->rows().size() == 1 && notices.back() == removed; }));
    EXPECT_EQ(state->rows().front().id, second);
}

// A rename leaves results under two names, and the health state must not go on calling the old one
// unreachable.
TEST_F(ServerIntegrationsStateTest, ASavedEditTellsTheHealthStateBothTheNewAndTheOldNameAnswer) {
    auto den = jellyfin("key");
    const qint64 id = saved(QStringLiteral("Den"), *den);
    servers::MediaServerHealth health(database, connections, clock);
    // Recorded as false first, so that a true under the old name can have come only from the edit.
    health.recordReachability(QStringLiteral("Den"), false);
    // A second state beside the fixture's own, because that one was built without a health state.
    // It gets a plain pointer to health, which is declared earlier and so outlives it.
    servers::ServerIntegrationsState editing(
        servers::ServerIntegrationsServices{database, std::shared_ptr<servers::SavedServers>(servers.get(), [](servers::SavedServers*) {}),
                                            connections, threads.runner(), &health});
    std::vector<servers::ServerNotice> said;
    QObject::connect(&editing, &servers::ServerIntegrationsState::notice,
                     [&](const servers::ServerNotice& notice) { said.push_back(notice); });
    ASSERT_TRUE(waitFor([&] { return editing.rows().size() == 1; }));

    servers::EditServerResult renamed;
    // Only the type, the name and the address are filled in, and the address is unchanged, so the
    // edit amounts to a rename.
    renamed.serverType = QStringLiteral("jellyfin");
    renamed.name = QStringLiteral("Den Two");
    renamed.url = den->baseUrl();
    editing.editServer(id, renamed);
    ASSERT_TRUE(waitFor([&] { return !said.empty(); }));

    EXPECT_EQ(said.back(), servers::editSavedNotice(QStringLiteral("Den Two")));
    const auto reachable = health.state().reachable;
    // The old name is not removed but set to true, next to the new one, so nothing that still
    // looks it up finds a failure.
    EXPECT_EQ(reachable, (std::map<QString, bool>{{QStringLiteral("Den"), true}, {QStringLiteral("Den Two"), true}}));
}

}  // namespace
}  // namespace vlx::test

namespace vlx::test {
namespace {

// Needs none of the saved-servers fixture, since the case is precisely that no database was given.
TEST(ServerIntegrationsStateWithoutALibrary, SaysSoAndRefusesToSaveAServer) {
    BackgroundThreads threads;
    // Everything but the background runner keeps its default, so the state has no library to read
    // or write.
    servers::ServerIntegrationsServices services;
    services.runInBackground = threads.runner();
    servers::ServerIntegrationsState state(services);
    // Failed already after construction: without a library there is nothing to load, so no waiting
    // is needed here.
    EXPECT_EQ(state.listStatus(), servers::ServerIntegrationsState::ListStatus::failed);
    std::vector<servers::ServerNotice> notices;
    QObject::connect(&state, &servers::ServerIntegrationsState::notice,
                     [&](const servers::ServerNotice& notice) { notices.push_back(notice); });
    // The form is complete, so a missing field cannot be the reason for the refusal.
    state.form().serverType = QStringLiteral("jellyfin");
    state.form().url = QStringLiteral("http://127.0.0.1:8096");
    state.form().token = QStringLiteral("key");
    state.addServer();
    // No events are processed between the call and this check, so the refusal has to be announced
    // before addServer returns.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].level, servers::ServerNoticeLevel::error);
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("the library is not open"))) << notices[0].text.toStdString();
    // A refused save must not leave the page busy.
    EXPECT_FALSE(state.saving());
}

}  // namespace
}  // namespace vlx::test
