// Rescans, the shared health state and the self-test against saved servers
// on a real library and secure store, with fake peers on 127.0.0.1.
#include "app/servers/media_server_health.h"
#include "app/servers/server_rescans.h"
#include "app/servers/server_status_report.h"

#include "tests/servers/saved_servers_fixture.h"
#include "tests/support/fake_plex_server.h"
#include "tests/support/fake_tautulli_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QTest>
#include <QThreadPool>

namespace {

using vlx::ServerConnectionRow;
using vlx::servers::ServerFailureKind;
using vlx::servers::StatusCheckLine;
using vlx::servers::StatusCheckState;
using vlx::test::FakePlexServer;
using vlx::test::FakeTautulliServer;
using vlx::test::SelfSignedCertificate;

// Adds the two setups these tests share to the saved-servers fixture, which supplies the database,
// the secrets, the clock and the fake Jellyfin peers.
class ServerHealth : public vlx::test::SavedServersTest {
protected:
    // savedRow stores the row first; the local flag is then set on the returned copy and written
    // back, so the database and the returned row agree.
    ServerConnectionRow localRow(const QString& name, const QString& url, const QString& token) {
        ServerConnectionRow saved = savedRow(QStringLiteral("jellyfin"), name, url, token);
        saved.isLocal = true;
        EXPECT_TRUE(vlx::writeServerConnectionRow(*database, saved));
        return saved;
    }
    // Returns a running Plex peer whose section list names a movie and a show section. Each
    // section's refresh path is given an empty object as its answer, so that a rescan can succeed
    // on both.
    std::unique_ptr<FakePlexServer> plexWithTwoSections() {
        auto plex = std::make_unique<FakePlexServer>("px");
        EXPECT_TRUE(plex->start());
        plex->setContainer("/library/sections", {{"Directory", {{{"key", "1"}, {"type", "movie"}},
                                                               {{"key", "2"}, {"type", "show"}}}}});
        plex->setContainer("/library/sections/1/refresh", Json::object());
        plex->setContainer("/library/sections/2/refresh", Json::object());
        return plex;
    }
};

// Four servers are saved and two can be asked. The Tautulli row and the row without a token both
// point at the untouched peer, so any request arriving there reveals that one of them was wrongly
// contacted.
TEST_F(ServerHealth, RescansAskEveryServerThatCanRescanAndSkipTheRest) {
    auto plex = plexWithTwoSections();
    auto den = jellyfin("jf-1");
    auto untouched = jellyfin("jf-2");
    savedRow(QStringLiteral("plex"), QStringLiteral("Plex"), plex->baseUrl(), QStringLiteral("px"));
    savedRow(QStringLiteral("tautulli"), QStringLiteral("Stats"), untouched->baseUrl(), QStringLiteral("tt"));
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Lost token"), untouched->baseUrl(), {});
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), QStringLiteral("jf-1"));
    const vlx::servers::ServerRescans rescans(database, connections);

    // The count is of servers, not requests: Plex counts once although it gets two refresh calls,
    // and Den is the second.
    EXPECT_EQ(rescans.refreshAllServers(), 2);

    std::vector<std::string> plexRefreshes;
    for (const auto& request : plex->requests()) {
        // The peer also records other requests, such as the one for the section list, so only the
        // refresh paths are kept for the comparison.
        if (request.path.find("/refresh") != std::string::npos) plexRefreshes.push_back(request.path);
    }
    EXPECT_EQ(plexRefreshes, (std::vector<std::string>{"/library/sections/1/refresh", "/library/sections/2/refresh"}));
    ASSERT_EQ(den->requestsTo("/Library/Refresh").size(), 1u);
    EXPECT_EQ(den->requestsTo("/Library/Refresh").front().method, "POST");
    EXPECT_TRUE(untouched->requests().empty()) << "a server that cannot rescan, or has no token, was asked";

    // From here on the peer answers with an HTML page and status 500, which a single rescan must
    // report as a failure. Den was saved last, so it is the back row.
    den->answerHtmlWith(500);
    EXPECT_FALSE(rescans.refreshSingleServer(rows().back()));
}

// The call returns nothing to wait on, so the only proof that it worked is the request that
// reaches the peer.
TEST_F(ServerHealth, TheRescanAfterARenameRunsWithoutBeingWaitedFor) {
    auto den = jellyfin("jf-1");
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), QStringLiteral("jf-1"));

    vlx::servers::startRescanOfAllServers(database, secrets, clock);

    // qWaitFor keeps the event loop running while it polls, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !den->requestsTo("/Library/Refresh").empty(); }, 10000));
    // The request can arrive before the background job has finished. Waiting for the pool keeps
    // that job from running on while the fixture is torn down.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
}

// Den and Wrong key share one peer and differ only in their token, so the outcome must be kept per
// saved name and not per address. Self-signed passes only if the row's certificate option reaches
// the connection.
TEST_F(ServerHealth, RefreshTriesTheRemoteServersWithTheirCertificateOptionsAndKeepsOtherResults) {
    SelfSignedCertificate certificate;
    auto den = jellyfin("jf-1");
    auto secure = jellyfin("jf-3", &certificate);
    auto local = jellyfin("jf-4");
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), QStringLiteral("jf-1"));
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Wrong key"), den->baseUrl(), QStringLiteral("nope"));
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Self-signed"), secure->baseUrl(), QStringLiteral("jf-3"), true);
    localRow(QStringLiteral("Local"), local->baseUrl(), QStringLiteral("jf-4"));
    savedRow(QStringLiteral("tautulli"), QStringLiteral("Stats"), local->baseUrl(), QStringLiteral("tt"));
    vlx::servers::MediaServerHealth health(database, connections, clock);
    // Recorded before the signal is connected, so it is not part of the count of changes. The name
    // has no saved row, which shows that a refresh keeps results it did not produce itself.
    health.recordReachability(QStringLiteral("Audited elsewhere"), false);
    int changes = 0;
    QObject::connect(&health, &vlx::servers::MediaServerHealth::changed, [&] { ++changes; });

    // Runs to its end before returning, so the state can be read right away without waiting.
    health.refresh();

    const auto state = health.state();
    EXPECT_FALSE(state.refreshing);
    // Local and Stats are absent altogether: a server that is not tried gets no entry, neither
    // true nor false.
    EXPECT_EQ(state.reachable, (std::map<QString, bool>{{QStringLiteral("Audited elsewhere"), false},
                                                        {QStringLiteral("Den"), true},
                                                        {QStringLiteral("Self-signed"), true},
                                                        {QStringLiteral("Wrong key"), false}}));
    // Audited elsewhere is unreachable too but came without a failure, so Wrong key is the only
    // entry here.
    ASSERT_EQ(state.failures.size(), 1u);
    EXPECT_EQ(state.failures.at(QStringLiteral("Wrong key")).kind, ServerFailureKind::authRejected);
    EXPECT_EQ(state.lastCheckedAt, clock.now());
    EXPECT_EQ(changes, 2) << "a refresh publishes its start and its end";
    EXPECT_TRUE(local->requests().empty()) << "a server marked local, or a Tautulli server, was contacted";

    // The same server fails and then recovers. Passing 0 below returns the peer to its normal
    // answers, and the success must also erase the failure stored by the refresh before it.
    den->answerHtmlWith(503);
    health.refresh();
    EXPECT_EQ(health.state().failures.count(QStringLiteral("Den")), 1u);
    den->answerHtmlWith(0);
    health.refresh();
    EXPECT_TRUE(health.state().reachable.at(QStringLiteral("Den")));
    EXPECT_EQ(health.state().failures.count(QStringLiteral("Den")), 0u) << "a success left the old failure";
}

// The report has one line per server in the order they were saved, followed by the online lookup,
// so the comparison fixes both the order and the wording.
TEST_F(ServerHealth, SelfTestTriesEachServerAndTheOnlineLookup) {
    auto den = jellyfin("jf-1");
    FakeTautulliServer stats("tt");
    ASSERT_TRUE(stats.start());
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Gone"), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("x"));
    savedRow(QStringLiteral("jellyfin"), QStringLiteral("Den"), den->baseUrl(), QStringLiteral("jf-1"));
    // This address belongs to a peer that does answer, so the failure can come only from the
    // missing token.
    savedRow(QStringLiteral("plex"), QStringLiteral("No token"), den->baseUrl(), {});
    savedRow(QStringLiteral("tautulli"), QStringLiteral("Stats"), stats.baseUrl(), QStringLiteral("tt"));
    bool online = true;
    bool lookupAnswers = false;
    // The lambdas capture the flags by reference, so changing online further down changes what the
    // same services object reports.
    const vlx::servers::ServerStatusReportServices services{database, connections, [&] { return online; },
                                                           [&] { return lookupAnswers; }};

    const auto report = vlx::servers::buildServerStatusReport(services);

    // A dead address and a missing token share this one text; the report does not tell them apart.
    const QString noConnection = QStringLiteral("Could not connect — check the URL / token");
    // Failed servers are results, not errors of the report itself, so this stays empty although
    // three of the lines failed.
    EXPECT_TRUE(report.error.isEmpty());
    EXPECT_EQ(report.lines,
              (std::vector<StatusCheckLine>{
                  {QStringLiteral("Jellyfin: Gone"), StatusCheckState::failed, noConnection},
                  {QStringLiteral("Jellyfin: Den"), StatusCheckState::ok, QStringLiteral("Reachable")},
                  {QStringLiteral("Plex: No token"), StatusCheckState::failed, noConnection},
                  {QStringLiteral("tautulli: Stats"), StatusCheckState::ok, QStringLiteral("Reachable")},
                  {QStringLiteral("Online lookup"), StatusCheckState::failed,
                   QStringLiteral("Lookup failed — online features may not work right now")}}));

    // With no servers left and online switched off, both parts are skipped, not failed. Each part
    // still gives a line, so the report is never empty.
    for (const auto& row : rows()) ASSERT_TRUE(servers->removeServerConnection(row.id));
    online = false;
    EXPECT_EQ(vlx::servers::buildServerStatusReport(services).lines,
              (std::vector<StatusCheckLine>{
                  {QStringLiteral("Media servers"), StatusCheckState::skipped, QStringLiteral("None configured")},
                  {QStringLiteral("Online lookup"), StatusCheckState::skipped, QStringLiteral("Offline mode is on")}}));
}

}  // namespace
