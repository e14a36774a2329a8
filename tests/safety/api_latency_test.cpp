// The per-host latency statistics: the record rules, the stored table across
// a restart, real exchanges of the HTTP client timed through the observer,
// and the words failures are given to the user in.
#include "app/core/error_wording.h"
#include "app/core/net/http_client.h"
#include "app/core/settings_store.h"
#include "app/safety/support/api_latency.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QTemporaryDir>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <thread>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Tests the latency statistics at three levels: exchanges recorded by hand in DiagnosticsService,
// the health verdict drawn from a single record, and HttpClient requests to a loopback server that
// reach the service through the exchange observer. The last group follows failure texts and client
// results into sentences for the user. Every fixture test gets a settings file of its own, so its
// table starts empty. The observer is set through a free function and belongs to no fixture, so
// the test that installs it also removes it. Times are local, as are the stored time strings,
// which carry no offset.
const QDateTime kNoon(QDate(2026, 3, 2), QTime(12, 0));

// Settings in a temporary folder and statistics over them on a hand-set clock.
class LatencyStatistics : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Each call builds a new store over the same path, so opening a second one after the first is
    // destroyed acts as a restart.
    std::unique_ptr<SettingsStore> openSettings() {
        return std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
    }

    // Deletes the directory together with the fixture. The stores are locals of the test bodies,
    // so they are gone before that.
    QTemporaryDir folder;
    QDateTime now = kNoon;
    // Reads `now` at every call, so assigning `now` between two records moves time for a service
    // that already exists.
    std::function<QDateTime()> clock = [this] { return now; };
};

TEST_F(LatencyStatistics, ExchangesAddUpPerHostAsTheRulesSay) {
    auto settings = openSettings();
    DiagnosticsService statistics(*settings, clock);
    // Status -1 means no answer came. The exchange still counts and starts a failure run, but it
    // sets neither a contact time nor a success time.
    statistics.recordApiLatency(120, u"api.example"_s, -1);
    {
        const ApiLatencyRecord first = statistics.loadApiLatency().at(u"api.example"_s);
        EXPECT_EQ(first.count, 1);
        EXPECT_EQ(first.consecFail, 1);
        EXPECT_EQ(first.lastStatus, -1);
        EXPECT_FALSE(first.lastContactAt.has_value());
        EXPECT_FALSE(first.lastSuccessAt.has_value());
    }
    now = kNoon.addSecs(10);
    statistics.recordApiLatency(80, u"api.example"_s, 503);
    now = kNoon.addSecs(20);
    statistics.recordApiLatency(300, u"api.example"_s, 404);
    // The durations 120, 80 and 300 give sum 500, minimum 80 and maximum 300. The 404 ends the
    // failure run and moves the contact time to second 20, because the host did answer, but it is
    // no success, so lastSuccessAt stays empty.
    const ApiLatencyRecord after = statistics.loadApiLatency().at(u"api.example"_s);
    EXPECT_EQ(after.count, 3);
    EXPECT_EQ(after.sumMs, 500);
    EXPECT_EQ(after.minMs, 80);
    EXPECT_EQ(after.maxMs, 300);
    EXPECT_EQ(after.consecFail, 0);
    EXPECT_EQ(after.lastContactAt, kNoon.addSecs(20));
    EXPECT_FALSE(after.lastSuccessAt.has_value());
    EXPECT_EQ(after.lastStatus, 404);

    // A negative duration and a missing host name are each dropped whole: no second host appears
    // and the count stays at 3.
    statistics.recordApiLatency(-5, u"api.example"_s, 200);
    statistics.recordApiLatency(5, QString(), 200);
    EXPECT_EQ(statistics.loadApiLatency().size(), 1u);
    EXPECT_EQ(statistics.loadApiLatency().at(u"api.example"_s).count, 3);
}

// The inner block destroys the first service and store before the file is opened again, so what
// the second service loads can only have come from disk.
TEST_F(LatencyStatistics, TheTableSurvivesARestartAndKeepsThe32LatestHosts) {
    {
        auto settings = openSettings();
        // A table written before `last_contact_at` existed, and a record
        // without any exchange time, which goes first.
        settings->setString(u"vlx_diagnostics_api_latency_v1"_s,
                            uR"({"old.example":{"count":2,"sum_ms":10,"min_ms":4,"max_ms":6,)"
                            uR"("last_at":"2026-03-01T08:00:00.000","last_ok_at":"2026-03-01T08:00:00.000"},)"
                            uR"("undated.example":{"count":1,"sum_ms":1,"min_ms":1,"max_ms":1},)"
                            uR"("broken.example":{"count":"two","sum_ms":1,"min_ms":1,"max_ms":1}})"_s);
        DiagnosticsService statistics(*settings, clock);
        const ApiLatencyTable loaded = statistics.loadApiLatency();
        // Three records are stored and two load. The text "two" where a number belongs costs only
        // broken.example its place, not its neighbours.
        ASSERT_EQ(loaded.size(), 2u);
        // The stored record has no last_contact_at, so the contact time is filled from the older
        // time keys, which both say 08:00.
        EXPECT_EQ(loaded.at(u"old.example"_s).lastContactAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        // 31 new hosts on top of the 2 loaded ones make 33, one above the limit, so exactly one
        // record has to go. The first host records 0 ms, which is accepted, unlike a negative
        // duration.
        for (int host = 0; host < 31; ++host) {
            now = kNoon.addSecs(host);
            statistics.recordApiLatency(host, u"host%1.example"_s.arg(host), 200);
        }
        const ApiLatencyTable full = statistics.loadApiLatency();
        EXPECT_EQ(full.size(), 32u);
        EXPECT_FALSE(full.contains(u"undated.example"_s));
        EXPECT_TRUE(full.contains(u"old.example"_s));
        // The table is full, so one more host pushes out the record with the oldest time. That is
        // old.example from the day before, while the host recorded at noon stays.
        now = kNoon.addSecs(100);
        statistics.recordApiLatency(1, u"newest.example"_s, 200);
        EXPECT_FALSE(statistics.loadApiLatency().contains(u"old.example"_s));
        // Waits up to five seconds for the table to reach the file. Stopping here on failure keeps
        // a slow write from looking like a loading error further down.
        ASSERT_TRUE(settings->flush(std::chrono::seconds(5)));
    }
    auto reopened = openSettings();
    DiagnosticsService statistics(*reopened, clock);
    const ApiLatencyTable again = statistics.loadApiLatency();
    EXPECT_EQ(again.size(), 32u);
    ASSERT_TRUE(again.contains(u"newest.example"_s));
    EXPECT_EQ(again.at(u"newest.example"_s).lastSuccessAt, kNoon.addSecs(100));
    // Comparing the dumped text fixes the key names, their order and the time format with
    // milliseconds. 100 seconds after noon is 12:01:40. The record has no failure run, and no key
    // is written for one.
    EXPECT_EQ(apiLatencyRecordToJson(again.at(u"newest.example"_s)).dump(),
              R"({"count":1,"sum_ms":1,"min_ms":1,"max_ms":1,"last_status":200,"last_at":"2026-03-02T12:01:40.000",)"
              R"("last_contact_at":"2026-03-02T12:01:40.000","last_success_at":"2026-03-02T12:01:40.000"})");
}

TEST(ServiceHealthVerdict, FollowsTheLatestFailuresAndTheirAge) {
    // Folds the statuses into one record: each result of withExchange is the input of the next
    // call, and the first call starts from no record at all. Every exchange takes 10 ms at kNoon,
    // so only the statuses and the time of asking differ between cases.
    const auto after = [](std::initializer_list<int> statuses) {
        std::optional<ApiLatencyRecord> record;
        for (const int status : statuses) record = withExchange(record, 10, status, kNoon);
        return record;
    };
    struct Case {
        std::optional<ApiLatencyRecord> record;
        QDateTime asked;
        ServiceHealth health;
    };
    // Two failures in a row still count as ok; the third changes the verdict, to unreachable for
    // -1 and to degraded for 503. A single 200 clears the run. A record is recent up to and
    // including six hours: at 21600 seconds the verdict is still degraded, at 21601 there is no
    // recent data.
    const Case cases[] = {
        {std::nullopt, kNoon, ServiceHealth::noRecentData},
        {after({-1}), kNoon, ServiceHealth::ok},
        {after({-1, -1}), kNoon, ServiceHealth::ok},
        {after({-1, -1, -1}), kNoon, ServiceHealth::unreachable},
        {after({503, 503, 503}), kNoon, ServiceHealth::degraded},
        {after({503, 503, 503, 200}), kNoon, ServiceHealth::ok},
        {after({503, 503, 503}), kNoon.addSecs(6 * 3600), ServiceHealth::degraded},
        {after({503, 503, 503}), kNoon.addSecs(6 * 3600 + 1), ServiceHealth::noRecentData},
    };
    for (const Case& given : cases) {
        // Compares the names, so a mismatch prints as words instead of bare enum numbers.
        EXPECT_EQ(serviceHealthName(serviceHealthFor(given.record, given.asked)), serviceHealthName(given.health));
    }
}

// Every exchange of every client reaches the statistics once the observer is
// installed: answers, a closed port, and many threads at once.
TEST_F(LatencyStatistics, RealExchangesAreTimedPerHost) {
    test::LoopbackHttpServer peer;
    peer.create().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    ASSERT_TRUE(peer.listen());
    // Listening makes the system hand out a free port. Once it is closed nobody listens there, so
    // a connection to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    auto settings = openSettings();
    // Shared because the observer's lambda keeps its own hold on the service. The service refers
    // to the settings, so they must outlive its last use.
    auto statistics = std::make_shared<DiagnosticsService>(*settings);
    setHttpExchangeObserver([statistics](const HttpExchange& exchange) {
        statistics->recordApiLatency(exchange.elapsedMs, exchange.host, exchange.status);
    });
    const HttpClient client;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 6; ++thread) {
        // Six threads share one client and may report at the same moment. An update lost between
        // them would show as a count below 30.
        senders.emplace_back([&] {
            for (int call = 0; call < 5; ++call) {
                HttpRequest request;
                request.url = QUrl(peer.baseUrl() + u"/ok"_s);
                EXPECT_EQ(client.send(request).status, 200);
            }
        });
    }
    // The lambdas hold the client and the server by reference, so every thread must end before
    // those go out of scope.
    for (std::thread& sender : senders) sender.join();
    HttpRequest refused;
    refused.url = QUrl(u"http://localhost:%1/x"_s.arg(closedPort));
    EXPECT_FALSE(client.send(refused).succeeded());
    HttpRequest notSent;
    notSent.url = QUrl(u"ftp://127.0.0.1/x"_s);
    (void)client.send(notSent);
    HttpRequest late;
    late.url = QUrl(peer.baseUrl() + u"/ok"_s);
    // The deadline has passed before send is called, so the request fails as a connect timeout and
    // adds nothing to the host's count either.
    late.deadline = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    EXPECT_EQ(client.send(late).error, HttpErrorKind::connectTimeout);
    // An empty function removes the observer. The refused request that follows must leave
    // localhost at one exchange, and no later test can reach this service.
    setHttpExchangeObserver({});
    (void)client.send(refused);

    const ApiLatencyTable table = statistics->loadApiLatency();
    ASSERT_EQ(table.size(), 2u);
    const ApiLatencyRecord& answered = table.at(u"127.0.0.1"_s);
    EXPECT_EQ(answered.count, 30);
    EXPECT_EQ(answered.lastStatus, 200);
    EXPECT_GE(answered.maxMs, answered.minMs);
    EXPECT_TRUE(answered.lastSuccessAt.has_value());
    const ApiLatencyRecord& unanswered = table.at(u"localhost"_s);
    EXPECT_EQ(unanswered.count, 1);
    EXPECT_EQ(unanswered.lastStatus, -1);
    EXPECT_EQ(unanswered.consecFail, 1);
}

// The order of the rules matters where a text fits several: "Request timed out after 401 ms" must
// read as a timeout, not as rejected credentials. Digits also match inside a longer word, as in
// episode_500.mkv, and a text no rule fits gives no reason.
TEST(ErrorWording, TheFirstMatchingRuleGivesTheReason) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"Connection refused by peer"_s, u"couldn't reach the server. Check your internet connection and firewall "
                                          u"settings, then try again."_s},
        {u"Request timed out after 401 ms"_s, u"the server took too long to respond. Try again in a moment."_s},
        {u"HandshakeException: bad cert"_s, u"a secure connection to the server could not be confirmed. Check the "
                                            u"server's certificate, or contact support."_s},
        {u"Failed host lookup: 'x'"_s,
         u"couldn't reach the server. Connect to the internet or check your VPN / proxy settings."_s},
        {u"HTTP 401"_s, u"the credentials were rejected. Double-check your token / API key."_s},
        {u"Forbidden"_s, u"the server refused the request. Your token may not have permission for this operation."_s},
        {u"Not Found"_s, u"the server couldn't find what you asked for."_s},
        {u"rate limit reached"_s, u"you hit a rate limit. Try again in a minute or two."_s},
        {u"episode_500.mkv"_s, u"the server returned an error. Try again later."_s},
        {u"FormatException: x"_s, u"the response wasn't in the expected format."_s},
        {u"Invalid argument(s): y"_s, u"one of the values you entered is not valid."_s},
        {u"Permission denied"_s, u"you don't have permission to read or write that file."_s},
        {u"No such file or directory"_s, u"the file no longer exists at that path."_s},
        {u"No space left on device"_s, u"the disk is full. Free some space and try again."_s},
        {u"something odd"_s, std::nullopt},
    };
    for (const auto& [text, reason] : cases) EXPECT_EQ(friendlyErrorText(text), reason) << text.toStdString();
    // Without a known reason, or without any detail, the sentence stands alone and the raw text is
    // not shown.
    EXPECT_EQ(withErrorDetail(u"Could not save."_s, u"something odd"_s), u"Could not save."_s);
    EXPECT_EQ(withErrorDetail(u"Could not save."_s, std::nullopt), u"Could not save."_s);
    // Matching ignores case: this lower-case text finds the same reason as "Failed host lookup"
    // above.
    EXPECT_EQ(withErrorDetail(u"Lookup failed."_s, u"failed host lookup"_s),
              u"Lookup failed. — couldn't reach the server. Connect to the internet or check your VPN / proxy "
              u"settings."_s);
}

// The client's own failures reach the reasons the user is shown.
TEST(ErrorWording, RealFailuresOfTheClientAreWordedForTheUser) {
    // Declared before the server, which is given its address, so it is destroyed after it.
    test::SelfSignedCertificate certificate;
    test::LoopbackHttpServer secure;
    secure.create(&certificate).Get("/gone", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
    });
    ASSERT_TRUE(secure.listen());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const HttpClient client;
    // Passes on the client's own result, so the reason depends on what send reports and not on a
    // text made up by the test.
    const auto reasonOf = [&](const QString& address, bool trustTheCertificate) {
        HttpRequest request;
        request.url = QUrl(address);
        request.trust.allowSelfSigned = trustTheCertificate;
        return withErrorDetail(u"It failed."_s, client.send(request));
    };
    EXPECT_EQ(reasonOf(u"http://127.0.0.1:%1/"_s.arg(closedPort), false),
              u"It failed. — couldn't reach the server. Check your internet connection and firewall settings, then "
              u"try again."_s);
    // The same address is asked twice. Without trust the handshake fails and the 404 is never
    // seen; with trust the 404 arrives and decides the reason.
    EXPECT_EQ(reasonOf(secure.baseUrl() + u"/gone"_s, false),
              u"It failed. — a secure connection to the server could not be confirmed. Check the server's "
              u"certificate, or contact support."_s);
    EXPECT_EQ(reasonOf(secure.baseUrl() + u"/gone"_s, true),
              u"It failed. — the server couldn't find what you asked for."_s);
}

}  // namespace
}  // namespace vlx::support
