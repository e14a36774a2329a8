// The vendor's service status document: the reader's rules, and the fetches
// against an https peer on 127.0.0.1 that serves what the test says.
#include "app/safety/support/service_status.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Builds a valid document that each test then spoils in one place. Its overall state is
// "degraded", which differs from both the "outage" and the unknown state that tests look for, so a
// document that was kept can be told from one that was replaced.
Json statusDocument(Json components = Json::array(), Json active = Json::array()) {
    return Json{{"schema", "vlx-service-status"},
                {"version", 1},
                {"generated_at", "2026-12-15T18:00:00Z"},
                {"overall", "degraded"},
                {"components", std::move(components)},
                {"maintenance", Json{{"active", std::move(active)}, {"upcoming", Json::array()}}}};
}

TEST(ServiceStatusReading, OnlyTheExpectedSchemaAndVersionAreRead) {
    ASSERT_TRUE(parseServiceStatus(statusDocument()).has_value());
    // 1.0 equals 1 as a number, so the reader has to check the JSON type and not just the value.
    for (const auto& [key, value] : {std::pair{"version", Json(2)}, {"version", Json("1")}, {"version", Json(1.0)},
                                     {"schema", Json("vlx-service-status-x")}}) {
        Json document = statusDocument();
        document[key] = value;
        EXPECT_FALSE(parseServiceStatus(document).has_value()) << key << " " << value.dump();
    }
    EXPECT_FALSE(parseServiceStatus(Json::array()).has_value());
    Json capital = statusDocument();
    // State words are case-sensitive. An unrecognised one reads as unknown and does not cost the
    // whole document.
    capital["overall"] = "Outage";
    EXPECT_EQ(parseServiceStatus(capital)->overall, OverallStatus::unknown);
    EXPECT_EQ(parseServiceStatus(statusDocument())->generatedAt,
              QDateTime(QDate(2026, 12, 15), QTime(18, 0), Qt::UTC));
}

TEST(ServiceStatusReading, EntriesThatBreakARuleAreSkippedOneByOne) {
    Json components = Json::array();
    // Of 26 entries, the 5 with blank ids are skipped and 20 are kept, c0 to c19, which leaves out
    // "late". If the skipped ones used up places, the last one kept would be c14.
    for (int i = 0; i < 5; ++i) components.push_back(Json{{"id", "   "}, {"status", "up"}});
    for (int i = 0; i < 20; ++i) components.push_back(Json{{"id", "c" + std::to_string(i)}, {"status", "down"}});
    components.push_back(Json{{"id", "late"}, {"status", "up"}});
    // Index 5 is c0, the first entry with a usable id. The blank and the slash are removed from
    // it, giving "metadatax".
    components[5]["id"] = "meta data/x";
    // The first window ends when it starts and is dropped. The second ends at 20:00+01:00, which
    // is 19:00 UTC and so an hour after its start. Its component list loses the repeat, the empty
    // text and the number.
    Json active = Json::array({
        Json{{"id", "same"}, {"starts_at", "2026-12-15T18:00:00Z"}, {"ends_at", "2026-12-15T18:00:00Z"}},
        Json{{"id", "w1"},
             {"starts_at", "2026-12-15T18:00:00Z"},
             {"ends_at", "2026-12-15T20:00:00+01:00"},
             {"title", std::string(1000, 'T')},
             {"message", "line one\nline two\n\n  line three"},
             {"components", Json::array({"metadata", "metadata", "search", "", 7})}},
    });
    const auto document = parseServiceStatus(statusDocument(components, active));
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->components.size(), 20u);
    EXPECT_EQ(document->components.front().id, u"metadatax"_s);
    EXPECT_EQ(document->components.back().id, u"c19"_s);
    EXPECT_EQ(document->components.back().status, ComponentStatus::down);
    ASSERT_EQ(document->activeWindows.size(), 1u);
    const MaintenanceWindow& window = document->activeWindows.front();
    EXPECT_EQ(window.components, (QStringList{u"metadata"_s, u"search"_s}));
    // Long titles are cut to 120 characters, and line breaks and runs of blanks in the message
    // become single blanks.
    EXPECT_EQ(window.title.size(), 120);
    EXPECT_EQ(window.message, u"line one line two line three"_s);
    EXPECT_EQ(window.endsAt, QDateTime(QDate(2026, 12, 15), QTime(19, 0), Qt::UTC));
    // An identifier that is too long is cut to 64 characters, whereas a time text that is too long
    // is refused, since part of a time could mean another moment.
    EXPECT_EQ(statusIdentifier(Json(std::string(300, 'a'))), QString(64, u'a'));
    EXPECT_FALSE(statusTime(Json(std::string(41, '2'))).has_value());
}

// Runs the service against a local https peer whose answers the test controls. The handler runs on
// the peer's own thread, so the answer, the hold flag and the last agent are shared under the
// mutex, and the request count is atomic.
class ServiceStatusFetching : public ::testing::Test {
protected:
    void SetUp() override {
        peer.create(&certificate)
            .Get("/status.json", [this](const httplib::Request& request, httplib::Response& response) {
                // Counted before any waiting, so a test can see that a held request has arrived.
                ++requests;
                std::unique_lock lock(mutex);
                agent = request.get_header_value("User-Agent");
                // The wait gives up the mutex, so serve() and release() can run meanwhile. Status
                // and body are read after it, and the 20 seconds keep a forgotten release from
                // blocking for good.
                released.wait_for(lock, std::chrono::seconds(20), [this] { return !holding; });
                response.status = status;
                response.set_content(body, "application/json");
            });
        ASSERT_TRUE(peer.listen());
        config.statusUrl = QUrl(peer.baseUrl() + u"/status.json"_s);
        config.appVersion = u"2.1.0"_s;
        // The peer's certificate is self-signed, so it is allowed here and pinned by its
        // fingerprint.
        config.trust.allowSelfSigned = true;
        config.trust.pinnedSha256 = certificate.fingerprint().toLatin1();
        // Reads the member at each call, so a test can turn the switch after the service is built;
        // the clock below works the same way.
        config.onlineModeOn = [this] { return online.load(); };
        config.runner = threads.runner();
        config.now = [this] { return now; };
    }
    void TearDown() override {
        // Release comes first: a request still held would keep its background thread waiting while
        // the threads are being closed.
        release();
        threads.close();
    }

    void serve(int answer, std::string text) {
        // Status and body change under one lock, so a request cannot get the new status with the
        // old body.
        const std::lock_guard lock(mutex);
        status = answer;
        body = std::move(text);
    }

    // Requests wait for release() from now on.
    void hold() {
        const std::lock_guard lock(mutex);
        holding = true;
    }
    void release() {
        {
            // The lock ends before the notify, so the woken handler can take the mutex at once.
            const std::lock_guard lock(mutex);
            holding = false;
        }
        released.notify_all();
    }

    // One fetch of `status` to its end.
    void fetchOnce(ServiceStatus& service) {
        bool ended = false;
        // Connected before the fetch so that its end cannot be missed, and disconnected afterwards
        // because the lambda refers to a local variable of this call.
        const auto connection = QObject::connect(&service, &ServiceStatus::fetchEnded, [&ended] { ended = true; });
        service.fetch();
        // qWaitFor runs the event loop while it waits, which lets results from the background
        // threads arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20'000));
        QObject::disconnect(connection);
    }

    test::SelfSignedCertificate certificate;
    test::LoopbackHttpServer peer;
    test::BackgroundThreads threads;
    ServiceStatusConfig config;
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    int status = 200;
    // A good document is served from the start, so tests call serve() just to change it.
    std::string body = statusDocument().dump();
    std::atomic_int requests = 0;
    std::string agent;  // of the last request
    std::atomic_bool online = true;
    // A clock moved by hand, so the one-minute limit is tested without waiting.
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(12, 0));
};

TEST_F(ServiceStatusFetching, AFailedOrUnreadableFetchKeepsTheLastGoodDocument) {
    ServiceStatus service(config);
    fetchOnce(service);
    ASSERT_TRUE(service.lastDocument().has_value());
    EXPECT_EQ(service.lastDocument()->overall, OverallStatus::degraded);
    test::LogCapture log;
    serve(200, "{\"schema\":\"other\"}");
    fetchOnce(service);
    EXPECT_TRUE(log.contains(u"[ServiceStatus] status.json not readable; keeping last"_s));
    // A document nested deeper than outside JSON may be is not read at all.
    Json deep = statusDocument();
    // Says "outage" so that a wrongly accepted document would show up as a changed state.
    deep["overall"] = "outage";
    std::string nested = deep.dump();
    // Takes off the closing brace, adds a member nested 200 arrays deep and closes the object
    // again. The text stays valid JSON, so its depth is the reason for refusing it.
    nested.pop_back();
    nested += ",\"extra\":" + std::string(200, '[') + std::string(200, ']') + "}";
    serve(200, nested);
    fetchOnce(service);
    EXPECT_EQ(service.lastDocument()->overall, OverallStatus::degraded);
    serve(503, "down");
    fetchOnce(service);
    EXPECT_TRUE(log.contains(u"[ServiceStatus] fetch failed: HTTP 503"_s));
    Json big = statusDocument();
    // The padding alone is as long as the limit, so the document around it takes the answer over.
    big["padding"] = std::string(kServiceStatusMaxBytes, 'x');
    serve(200, big.dump());
    fetchOnce(service);
    EXPECT_TRUE(log.contains(u"[ServiceStatus] status.json too large; ignored"_s));
    ASSERT_TRUE(service.lastDocument().has_value());
    EXPECT_EQ(service.lastDocument()->overall, OverallStatus::degraded);

    // Both fetches that follow must send nothing: one with online mode off, one from a service
    // that has no switch to ask.
    const int before = requests;
    online = false;
    service.fetch();
    // A service left without the switch cannot know it is on.
    online = true;
    config.onlineModeOn = nullptr;
    ServiceStatus withoutSwitch(config);
    bool askedWithoutSwitch = false;
    QObject::connect(&withoutSwitch, &ServiceStatus::fetchEnded, [&] { askedWithoutSwitch = true; });
    withoutSwitch.fetch();
    // Lets pending work run, so a request sent by mistake gets its chance to be counted.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(requests, before);
    // A fetch that may ask goes out and back in the meantime: the other asked nothing.
    fetchOnce(service);
    EXPECT_EQ(requests, before + 1);
    // A fetch that was not allowed does not report an end either.
    EXPECT_FALSE(askedWithoutSwitch);
}

TEST_F(ServiceStatusFetching, TheRequestNamesTheProgramAndItsVersionOrUnknown) {
    // An empty version is sent as "unknown", so the header keeps its form.
    for (const auto& [version, expected] :
         {std::pair{u"2.1.0"_s, "Velmora/2.1.0 (status)"}, std::pair{QString(), "Velmora/unknown (status)"}}) {
        config.appVersion = version;
        ServiceStatus service(config);
        fetchOnce(service);
        // The agent is written on the peer's thread, so it is read under the same mutex.
        const std::lock_guard lock(mutex);
        EXPECT_EQ(agent, expected);
    }
}

TEST_F(ServiceStatusFetching, CallsWhileAFetchRunsShareItAndACallAfterAFailureAsksAgain) {
    ServiceStatus service(config);
    int ended = 0;
    QObject::connect(&service, &ServiceStatus::fetchEnded, [&ended] { ++ended; });
    serve(503, "down");
    hold();
    service.fetch();
    // Waits until the request is at the peer, so the next two calls surely fall within the running
    // fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 20'000));
    service.fetch();
    service.fetch();
    release();
    ASSERT_TRUE(threads.waitForDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 20'000));
    // The wait above ends at the first signal; this gives a second one time to arrive before the
    // count is checked.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(service.lastDocument().has_value());

    serve(200, statusDocument().dump());
    // A plain fetch() has no waiting time after a failure; the minute limit applies to nudges.
    service.fetch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 20'000));
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(service.lastDocument().has_value());
}

TEST_F(ServiceStatusFetching, AStatusAddressWithoutHttpsIsNeverAsked) {
    test::LoopbackHttpServer plain;
    std::atomic_int plainRequests = 0;
    // create() without a certificate makes a plain http server. It would answer with a good
    // document, so a missing result means it was not asked.
    plain.create().Get("/status.json", [&plainRequests](const httplib::Request&, httplib::Response& response) {
        ++plainRequests;
        response.set_content(statusDocument().dump(), "application/json");
    });
    ASSERT_TRUE(plain.listen());
    config.statusUrl = QUrl(plain.baseUrl() + u"/status.json"_s);
    // Guards the premise: with an https address the rest would prove nothing.
    ASSERT_EQ(config.statusUrl.scheme(), u"http"_s);
    ServiceStatus service(config);
    // The refused fetch still reports its end, unlike one made with online mode off, so this call
    // returns without running into its time limit.
    fetchOnce(service);
    EXPECT_EQ(plainRequests, 0);
    EXPECT_FALSE(service.lastDocument().has_value());
}

TEST_F(ServiceStatusFetching, NudgesFetchOnlyWhilePollingAndAtMostOnceAMinute) {
    ServiceStatus service(config);
    // Before polling starts, a nudge does nothing.
    service.refreshSoon();
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(requests, 0);
    int ended = 0;
    QObject::connect(&service, &ServiceStatus::fetchEnded, [&ended] { ++ended; });
    service.startPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 20'000));
    EXPECT_TRUE(service.polling());
    // This first nudge is let through although a fetch has just ended, so the minute is counted
    // from the last nudge that fetched, not from the polling's own fetch.
    service.refreshSoon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 20'000));
    // At 59 seconds the nudge is dropped; one second later, at exactly 60, it goes through. That
    // makes three requests: the start of polling and two nudges.
    now = now.addSecs(59);
    service.refreshSoon();
    ASSERT_TRUE(test::flushDeferredWork());
    now = now.addSecs(1);
    service.refreshSoon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 3; }, 20'000));
    EXPECT_EQ(requests, 3);
}

}  // namespace
}  // namespace vlx::support
