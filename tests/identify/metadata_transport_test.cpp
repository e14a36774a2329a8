/*
 * Drives the metadata transport against a fake service and checks what is sent, what is retried,
 * what counts against the breaker and which kind of error the caller gets. Each test builds its
 * own MetadataStack, steers its settings, tokens, clock or queued replies, calls callAction, and
 * then reads back the recorded requests, waits and failure count. A failed call carries either a
 * NetworkFailure, as for a refused connection, a timeout or a 503, or a MetadataServiceError, as
 * for a refusal before sending or a reply that cannot be used. The look-up status texts shown to
 * users are checked here as well.
 */
#include "app/identify/metadata/look_up_status.h"
#include "tests/identify/metadata_fixture.h"

#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using Json = vlx::Json;

// Reads the service side of the error variant. std::get throws if the call ended in a
// NetworkFailure instead, so using this also checks the kind of error. Assert that the call failed
// first, and keep the result alive while the reference is in use, since it points into it.
const MetadataServiceError& serviceError(const Result<Json, MetadataCallError>& result) {
    return std::get<MetadataServiceError>(result.error());
}

TEST(MetadataTransport, PostsTheActionWithTheBearerTokenAndReturnsTheReply) {
    MetadataStack stack;
    const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});

    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ((*reply)["series"]["name"], "Harbour Lights");
    const auto requests = stack.service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "get_series");
    EXPECT_EQ(requests[0].params, (Json{{"tvdb_id", 81189}}));
    EXPECT_EQ(requests[0].authorization, "Bearer tok-1");
    EXPECT_EQ(stack.tokens.audiences(), QStringList{QStringLiteral("metadata")});

    // Without a token the call still goes out and succeeds, just with an empty authorization
    // value.
    stack.tokens.setEnabled(false);
    ASSERT_TRUE(stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}}).has_value());
    EXPECT_EQ(stack.service.requests().back().authorization, "");
}

TEST(MetadataTransport, SendsNothingOfflineOrWithoutAUsableAddress) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> setUp;
        const char* code;
    };
    // Each case spoils one setting of an otherwise working stack. A plain http address on another
    // host is treated like no address at all, with the same code.
    const std::vector<Case> cases = {
        {"offline", [](SettingsStore& s) { s.setBool(QStringLiteral("use_online_mode"), false); }, "offline"},
        {"no address", [](SettingsStore& s) { s.setString(QString::fromLatin1(kMetadataServiceUrlKey), {}); },
         "not_configured"},
        {"plain http elsewhere",
         [](SettingsStore& s) {
             s.setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("http://metadata.example"));
         },
         "not_configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetadataStack stack;
        c.setUp(stack.settings);
        const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(serviceError(reply).code, QString::fromLatin1(c.code));
        // The refusal comes before anything else happens: no request, no failure on the breaker,
        // and not even a token asked for.
        EXPECT_TRUE(stack.service.requests().empty());
        EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 0);
        EXPECT_TRUE(stack.tokens.audiences().isEmpty());
        // What the screens are told before they start work that only looks things up.
        const std::optional<QString> unavailable = hostedLookUpsUnavailable(stack.settings);
        ASSERT_TRUE(unavailable.has_value());
        // The offline case has its own wording for the screens, which points to the setting; the
        // other cases repeat the transport's message word for word.
        EXPECT_EQ(*unavailable, serviceError(reply).code == u"offline"
                                    ? QStringLiteral("Online mode is off (Settings → General → Connectivity).")
                                    : serviceError(reply).message);
    }
    // An unchanged stack reports no obstacle, so the refusals above come from the changed settings
    // alone.
    MetadataStack usable;
    EXPECT_EQ(hostedLookUpsUnavailable(usable.settings), std::nullopt);
}

TEST(LookUpStatus, SaysWhyLookUpsCannotRunBeforeHowTheServiceFares) {
    const ProxyHealth failing{ProxyDegradationState::degraded, QStringLiteral("Connection error"),
                              QDateTime::currentDateTimeUtc(), std::nullopt};
    // Follows the reason in both cannotRun texts below; the degraded text ends differently,
    // because look-ups still run then.
    const QString keep = QStringLiteral(" Films and shows keep what their file names say and stay “Not checked yet”.");
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> setUp;
        ProxyHealth health;
        LookUpStatusKind kind;
        QString text;
    };
    // The third row sets both conditions at once: the service is failing and online mode is off.
    // It must give cannotRun, because a hint that the service may recover would mislead someone
    // who has switched look-ups off.
    const std::vector<Case> cases{
        {"usable and healthy", [](SettingsStore&) {}, ProxyHealth::healthy(), LookUpStatusKind::available, {}},
        {"usable but failing", [](SettingsStore&) {}, failing, LookUpStatusKind::degraded,
         QStringLiteral("Metadata lookups degraded — Connection error. Results may be less accurate until the service "
                        "recovers.")},
        {"offline while failing", [](SettingsStore& s) { s.setBool(QStringLiteral("use_online_mode"), false); },
         failing, LookUpStatusKind::cannotRun,
         QStringLiteral("Metadata lookups are off — Online mode is off (Settings → General → Connectivity).") + keep},
        {"no address", [](SettingsStore& s) { s.setString(QString::fromLatin1(kMetadataServiceUrlKey), {}); },
         ProxyHealth::healthy(), LookUpStatusKind::cannotRun,
         QStringLiteral("Metadata lookups are off — The hosted metadata service address is not set.") + keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetadataStack stack;
        c.setUp(stack.settings);
        // Health is passed in as a value, so the degraded state needs no failing call to the fake
        // service.
        const LookUpStatus status = currentLookUpStatus(stack.settings, c.health);
        EXPECT_EQ(status.kind, c.kind);
        EXPECT_EQ(status.text, c.text);
    }
}

TEST(MetadataTransport, LetsConcurrentCallsThroughOneAtATime200MillisecondsApart) {
    MetadataStack stack;
    // Must come before the threads start. If sleeping moved the clock, later callers would find
    // part of their wait already gone and the spans would depend on thread scheduling.
    stack.sleeper.keepClockStill();
    std::vector<std::thread> callers;
    std::atomic_int succeeded{0};
    for (int i = 0; i < 10; ++i) {
        callers.emplace_back([&] {
            // Counts successes in an atomic instead of asserting here, since a fatal assertion
            // inside the lambda would end just that lambda and not the test.
            if (stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}})) ++succeeded;
        });
    }
    for (std::thread& caller : callers) caller.join();

    EXPECT_EQ(succeeded, 10);
    EXPECT_EQ(stack.service.requestCount("get_movie"), 10u);
    // The clock stands still, so the waits show each caller's place in line:
    // the first goes at once, the others 200 ms after each other.
    std::vector<std::chrono::microseconds> waits = stack.sleeper.spans();
    // The threads record their waits in whatever order they run, so the spans are sorted before
    // comparing.
    std::sort(waits.begin(), waits.end());
    std::vector<std::chrono::microseconds> expected;
    // Places 1 to 9 give 200 ms up to 1800 ms. That is nine waits for ten calls, as the first
    // caller doesn't sleep.
    for (int place = 1; place < 10; ++place) expected.push_back(place * 200ms);
    EXPECT_EQ(waits, expected);
}

TEST(MetadataTransport, DoesNotDelayACallThatComesLateEnough) {
    MetadataStack stack;
    ASSERT_TRUE(stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}}));
    // The second call comes 150 ms after the first and so waits the remaining 50 ms of the 200.
    // The third comes 500 ms later, past the gap, and adds no span.
    stack.clock.advance(150ms);
    ASSERT_TRUE(stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}}));
    stack.clock.advance(500ms);
    ASSERT_TRUE(stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}}));
    EXPECT_EQ(stack.sleeper.spans(), std::vector<std::chrono::microseconds>{50ms});
}

TEST(MetadataTransport, RetriesARefusedConnectionOnceThenCountsOneFailure) {
    MetadataStack stack;
    // Nothing listens at this address, so the connection is refused at once and the fake service
    // plays no part.
    stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), closedLocalAddress());
    LogCapture log;

    const auto reply = stack.transport->callAction(QStringLiteral("get_season"), Json{{"tvdb_id", 1}, {"season", 1}});

    ASSERT_FALSE(reply.has_value());
    const auto& failure = std::get<NetworkFailure>(reply.error());
    EXPECT_EQ(failure.transportError, HttpErrorKind::connection);
    EXPECT_EQ(classifyNetworkError(failure), NetworkErrorKind::connection);
    // A single span means one retry, with no extra 200 ms pacing wait recorded beside it.
    EXPECT_EQ(stack.sleeper.spans(), std::vector<std::chrono::microseconds>{2s});  // the jittered 2 s, middle of range
    EXPECT_TRUE(log.contains(QStringLiteral("[VlxProxy] Retrying get_season after error: connection")));
    EXPECT_TRUE(log.contains(QStringLiteral("[VlxProxy] Request failed: get_season")));
    // The fake tokens start with "tok-", so this shows that the token does not leak into the log
    // lines of a failed call.
    EXPECT_FALSE(log.contains(QStringLiteral("tok-")));
    // Two attempts were made, but the breaker, the status refresh and the journal each see one
    // failed call. Counting attempts instead would trip the breaker twice as fast.
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 1);
    EXPECT_EQ(stack.statusRefreshes, 1);
    const auto journal = stack.journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].message, QStringLiteral("code=unreachable retryable=true"));
    EXPECT_EQ(journal[0].source, QStringLiteral("backend"));
}

TEST(MetadataTransport, StopsASlowServiceAtTheReceiveLimitAndRetriesOnce) {
    MetadataStack stack;
    // Of the three limits just the last, 150 ms, is shorter than the 3 s latency, so it is the one
    // that ends each attempt.
    stack.transport->setTimeLimits(HttpTimeLimits{2s, 2s, 150ms});
    stack.service.setLatency(3s);

    const auto reply = stack.transport->callAction(QStringLiteral("get_movie"), Json{{"tvdb_id", 5001}});

    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(std::get<NetworkFailure>(reply.error()).transportError, HttpErrorKind::receiveTimeout);
    // Unlike a refused connection, both attempts reach the service here, so the retry shows in its
    // request count.
    EXPECT_EQ(stack.service.requestCount("get_movie"), 2u);
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 1);
}

// A 503 body together with the error code that the envelope built from it must carry.
struct ServerErrorCase {
    const char* name;
    std::string body;
    const char* code;
};

// Adds nothing to the base class; TEST_P needs a fixture type that carries the parameter.
class MetadataTransportServerError : public ::testing::TestWithParam<ServerErrorCase> {};

TEST_P(MetadataTransportServerError, CountsOneFailureWithoutRetryAndPassesTheFailureOn) {
    MetadataStack stack;
    stack.service.queueReply(FakeMetadataService::Reply{503, GetParam().body});

    const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});

    ASSERT_FALSE(reply.has_value());
    const auto& failure = std::get<NetworkFailure>(reply.error());
    EXPECT_EQ(failure.status, 503);
    EXPECT_EQ(classifyNetworkError(failure), NetworkErrorKind::serverError);
    // A 503 is an answer, not a broken connection, so it is not sent again, yet it still counts as
    // one failure.
    EXPECT_EQ(stack.service.requests().size(), 1u);
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 1);
    // The code comes from the body when that names an error, as with "maintenance"; an empty body
    // falls back to the status, giving "http_503". Either way the envelope keeps status 503 and
    // stays retryable.
    const BackendError envelope = backendErrorFromNetworkError({}, failure);
    EXPECT_EQ(envelope.code, QString::fromLatin1(GetParam().code));
    EXPECT_EQ(envelope.http, 503);
    EXPECT_TRUE(envelope.retryable);
}

// The last argument turns the case name into the test name. GoogleTest accepts only letters,
// digits and underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Bodies, MetadataTransportServerError,
                         ::testing::Values(ServerErrorCase{"Empty", "", "http_503"},
                                           ServerErrorCase{"Envelope", R"({"ok":false,"error":"maintenance"})",
                                                           "maintenance"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetadataTransport, RenewsTheTokenOnceOnUnauthorized) {
    MetadataStack stack;
    // One queued 401 is used up by the first attempt; the repeat then gets the normal reply. That
    // makes two requests, with tok-1 discarded and tok-2 sent in its place.
    stack.service.queueUnauthorized();
    const auto renewed = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(stack.tokens.discards(), 1);
    const auto requests = stack.service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].authorization, "Bearer tok-1");
    EXPECT_EQ(requests[1].authorization, "Bearer tok-2");

    // With two refusals in a row the renewed token fails as well, and the call gives up instead of
    // looping.
    stack.service.queueUnauthorized();
    stack.service.queueUnauthorized();
    const auto refused = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(serviceError(refused).code, QStringLiteral("unauthorized"));
    ASSERT_TRUE(serviceError(refused).envelope.has_value());
    EXPECT_EQ(serviceError(refused).envelope->http, 401);
    // The total rises from 1 to 2: the second call discards one token on its first 401 and none on
    // its second.
    EXPECT_EQ(stack.tokens.discards(), 2);
    // A 401 shows that the service is reachable, so it leaves the breaker alone.
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 0);
}

TEST(MetadataTransport, NeverFollowsARedirectWithTheToken) {
    MetadataStack stack;
    // A second running service, so that a followed redirect would show up as a recorded request
    // and not merely as a failed connection.
    FakeMetadataService elsewhere;
    ASSERT_TRUE(elsewhere.start());
    // A 307 asks the client to repeat the same method and body at the new address, so following it
    // would send the whole request on, and the token with it if the headers were kept.
    FakeMetadataService::Reply redirect{307, ""};
    redirect.location = elsewhere.baseUrl().toStdString() + "/webhook/vlx-metadata";
    stack.service.queueReply(redirect);

    const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});

    ASSERT_FALSE(reply.has_value());
    // The redirect is treated as a final answer. Its body is empty and names no error, hence
    // "unknown_error".
    EXPECT_EQ(serviceError(reply).code, QStringLiteral("unknown_error"));
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(MetadataTransport, AnErrorReplyNeitherCountsNorResetsTheBreaker) {
    MetadataStack stack;
    // Brings the breaker to 1 first. From there the next reply would show up either way: 2 if it
    // counted, 0 if it reset the breaker.
    stack.service.queueReply(FakeMetadataService::Reply{503, ""});
    ASSERT_FALSE(stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}}));

    // The fake service answers this id with a 404 and an error body, which arrives as a
    // MetadataServiceError and not as a NetworkFailure.
    const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 404404}});

    ASSERT_FALSE(reply.has_value());
    const MetadataServiceError& error = serviceError(reply);
    EXPECT_EQ(error.code, QStringLiteral("not_found"));
    EXPECT_EQ(error.message, QStringLiteral("No such record."));
    ASSERT_TRUE(error.envelope.has_value());
    EXPECT_EQ(error.envelope->code, QStringLiteral("not_found"));
    EXPECT_EQ(error.envelope->http, 404);
    EXPECT_FALSE(error.envelope->retryable);
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 1);
    // Both failed calls are journaled, though just the first one counted on the breaker.
    EXPECT_EQ(stack.journal().size(), 2u);
}

// A reply nested far past any real record is refused as unreadable instead of
// being handed on for walks that would recurse once per level.
TEST(MetadataTransport, RefusesAReplyNestedTooDeep) {
    MetadataStack stack;
    // The brackets balance, so the text is well-formed JSON and its depth of 100000 is the sole
    // ground for refusing it. The caller gets the same "not JSON" message as for a text page.
    stack.service.queueReply(
        {200, R"({"ok":true,"series":)" + std::string(100000, '[') + std::string(100000, ']') + "}"});

    const auto reply = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});

    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(serviceError(reply).code, QStringLiteral("bad_response"));
    EXPECT_EQ(serviceError(reply).message,
              QStringLiteral("The metadata service sent an answer that could not be read (HTTP 200, not JSON)"));
}

// A reply the transport must turn down, with the code and message the caller then sees.
struct UnreadableCase {
    const char* name;
    FakeMetadataService::Reply reply;
    const char* code;
    const char* message;
};

class MetadataTransportUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(MetadataTransportUnreadable, FailsWithAServiceErrorInsteadOfCrashing) {
    MetadataStack stack;
    // The limit is 64 KiB and the oversized reply 200 KiB, so it goes well over; the other replies
    // are far below it.
    stack.transport->setMaxReplyBytes(64 * 1024);
    // The oversized reply has its own queue call, so that row leaves its reply field empty and is
    // picked out by name. Renaming the row means changing this text too.
    if (std::string(GetParam().name) == "Oversized")
        stack.service.queueOversized(200 * 1024);
    else
        stack.service.queueReply(GetParam().reply);

    const auto reply = stack.transport->callAction(QStringLiteral("search_series"), Json{{"query", "harbour"}});

    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(serviceError(reply).code, QString::fromLatin1(GetParam().code));
    EXPECT_EQ(serviceError(reply).message, QString::fromUtf8(GetParam().message));
    // The service did answer in each of these cases, so none of them counts as a failure on the
    // breaker.
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 0);
}

// Bodies that are not a JSON object, or are too large, give "bad_response" with the reason in
// brackets, but an empty body gives "unknown_error". So does an object without a usable error
// text: the number 7 is not taken as a code, while "detail" still becomes the message. In
// "OkNotTrue" the text "yes" does not pass for the boolean true.
INSTANTIATE_TEST_SUITE_P(
    Replies, MetadataTransportUnreadable,
    ::testing::Values(
        UnreadableCase{"TextPage",
                       {200, "<html>maintenance</html>", 0ms, "text/html"},
                       "bad_response",
                       "The metadata service sent an answer that could not be read (HTTP 200, not JSON)"},
        UnreadableCase{"JsonList",
                       {200, "[1,2]"},
                       "bad_response",
                       "The metadata service sent an answer that could not be read (HTTP 200, a list)"},
        UnreadableCase{"Empty", {200, ""}, "unknown_error", ""},
        UnreadableCase{"NoErrorText", {400, R"({"ok":false,"error":7,"detail":"odd"})"}, "unknown_error", "odd"},
        UnreadableCase{"OkNotTrue", {200, R"({"ok":"yes"})"}, "unknown_error", ""},
        UnreadableCase{"Oversized",
                       {},
                       "bad_response",
                       "The metadata service sent an answer that could not be read (HTTP 200, too large)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::test
