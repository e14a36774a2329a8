/*
 * Checks how failures of the metadata service lead from healthy to degraded and on to an open
 * circuit, and how a success or a timed self-test leads back. The breaker runs on a clock and a
 * timer moved by hand, with a fixed random source where exact delays matter, so pauses are checked
 * without waiting. Some tests feed the breaker directly; others go through the transport of a
 * MetadataStack and count what reached the fake service. The rest cover the timer that runs on a
 * real thread and the texts shown for a degraded or offline state.
 */
#include "app/identify/metadata/circuit_breaker.h"
#include "tests/identify/metadata_fixture.h"

#include <future>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using Json = vlx::Json;

// Collects every published health value.
struct HealthLog {
    // The context object is the receiver, so the connection ends with this log. Signals sent on
    // the test's own thread arrive directly, and the values are complete as soon as a call to the
    // breaker returns.
    explicit HealthLog(ProxyHealthState& state) {
        QObject::connect(&state, &ProxyHealthState::changed, &context,
                         [this](const ProxyHealth& health) { values.push_back(health); });
    }
    QObject context;
    std::vector<ProxyHealth> values;
};

BackendError unreachableEnvelope() {
    BackendError envelope;
    envelope.code = QStringLiteral("unreachable");
    envelope.retryable = true;
    return envelope;
}

TEST(MetadataCircuitBreaker, GoesThroughTheWholeCycle) {
    ManualClock clock;
    auto timer = std::make_unique<ManualTimer>();
    // The breaker takes over the timer below, so this reference is kept to look at it and holds
    // for as long as the breaker lives.
    ManualTimer& probe = *timer;
    int refreshes = 0;
    MetadataCircuitBreaker breaker(
        clock, [] { return 0.0; }, std::move(timer), [&] { ++refreshes; });
    HealthLog published(breaker.healthState());
    const BackendError envelope = unreachableEnvelope();

    // One failure is only counted: nothing is published and calls still go through.
    breaker.recordFailure(QStringLiteral("Connection error"), envelope);
    EXPECT_EQ(breaker.health().state, ProxyDegradationState::healthy);
    EXPECT_FALSE(breaker.isOpen());
    EXPECT_TRUE(published.values.empty());

    // The second failure in a row degrades the state, publishes it and schedules the self-test,
    // but the circuit stays closed.
    breaker.recordFailure(QStringLiteral("Connection error"), envelope);
    ASSERT_EQ(published.values.size(), 1u);
    EXPECT_EQ(published.values[0].state, ProxyDegradationState::degraded);
    EXPECT_EQ(published.values[0].message, QStringLiteral("Connection error"));
    EXPECT_EQ(published.values[0].since, clock.now());
    EXPECT_EQ(breaker.healthState().current().state, ProxyDegradationState::degraded);
    EXPECT_FALSE(breaker.isOpen());
    EXPECT_EQ(probe.delay(), std::chrono::microseconds(4min + 30s));  // lowest jitter of 5 min

    // The third failure opens the circuit. The pause is 30 s times 0.9, so it is still open at
    // 26.999 s and closed at 27 s.
    breaker.recordFailure(QStringLiteral("Service error"), envelope);
    EXPECT_TRUE(breaker.isOpen());
    clock.advance(26999ms);
    EXPECT_TRUE(breaker.isOpen());
    clock.advance(1ms);  // lowest jitter of 30 s
    EXPECT_FALSE(breaker.isOpen());

    // The end of the pause did not reset the count, so one more failure opens the circuit again.
    // The state is already degraded: nothing is published, the self-test is not started anew and
    // the first message stays.
    breaker.recordFailure(QStringLiteral("Service error"), envelope);
    EXPECT_TRUE(breaker.isOpen());
    EXPECT_EQ(published.values.size(), 1u);
    EXPECT_EQ(probe.starts(), 1);
    EXPECT_EQ(breaker.health().message, QStringLiteral("Connection error"));

    // A success closes the circuit at once without waiting for the pause, clears the count,
    // publishes the healthy state and cancels the pending self-test.
    breaker.recordSuccess();
    EXPECT_FALSE(breaker.isOpen());
    EXPECT_EQ(breaker.consecutiveFailures(), 0);
    ASSERT_EQ(published.values.size(), 2u);
    EXPECT_EQ(published.values[1].state, ProxyDegradationState::healthy);
    EXPECT_FALSE(probe.pending());

    breaker.recordSuccess();
    EXPECT_EQ(published.values.size(), 2u);
    // Six calls were made to the breaker and four refreshes came of them, so not every call causes
    // one.
    EXPECT_EQ(refreshes, 4);
}

TEST(MetadataCircuitBreaker, ASuccessAfterOneFailureClosesWithoutPublishing) {
    ManualClock clock;
    MetadataCircuitBreaker breaker(
        clock, [] { return 0.5; }, std::make_unique<ManualTimer>());
    HealthLog published(breaker.healthState());
    // One failure stays below the two that degrade the state, so there is no change to publish in
    // either direction.
    breaker.recordFailure(QStringLiteral("Connection error"), {});
    breaker.recordSuccess();
    EXPECT_EQ(breaker.consecutiveFailures(), 0);
    EXPECT_TRUE(published.values.empty());
}

TEST(MetadataCircuitBreaker, OpenCircuitFailsAtOnceAndTheSelfTestClearsTheDegradation) {
    MetadataStack stack;
    // Nothing listens at this address, so the three calls fail to connect and take the breaker
    // through degraded to open.
    stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), closedLocalAddress());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}}));
    ASSERT_TRUE(stack.transport->breaker().isOpen());
    EXPECT_EQ(stack.transport->breaker().health().state, ProxyDegradationState::degraded);
    ASSERT_TRUE(stack.timer->pending());

    // The address works again from here on, so the refusal below can only come from the open
    // circuit.
    stack.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), stack.service.baseUrl());
    const auto blocked = stack.transport->callAction(QStringLiteral("get_series"), Json{{"tvdb_id", 81189}});
    ASSERT_FALSE(blocked.has_value());
    const auto& error = std::get<MetadataServiceError>(blocked.error());
    EXPECT_EQ(error.code, QStringLiteral("circuit_open"));
    EXPECT_EQ(error.message, QStringLiteral("Hosted metadata paused after repeated failures — retrying shortly."));
    EXPECT_TRUE(stack.service.requests().empty());

    // A self-test while the circuit is open is refused, not counted, and not rescheduled.
    stack.timer->fire();
    EXPECT_TRUE(stack.service.requests().empty());
    EXPECT_EQ(stack.transport->breaker().consecutiveFailures(), 3);
    EXPECT_FALSE(stack.timer->pending());
    EXPECT_EQ(stack.transport->breaker().health().state, ProxyDegradationState::degraded);

    // Once the circuit has closed, the next degradation's self-test asks "test" and clears it.
    stack.clock.advance(40s);
    stack.transport->breaker().recordSuccess();
    // Two failures are chosen on purpose: enough to schedule the self-test, one too few to open
    // the circuit, which would refuse it.
    stack.transport->breaker().recordFailure(QStringLiteral("Connection error"), {});
    stack.transport->breaker().recordFailure(QStringLiteral("Connection error"), {});
    ASSERT_TRUE(stack.timer->pending());
    stack.timer->fire();
    const auto requests = stack.service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "search_series");
    EXPECT_EQ(requests[0].params, (Json{{"query", "test"}}));
    EXPECT_EQ(stack.transport->breaker().health().state, ProxyDegradationState::healthy);
}

TEST(MetadataCircuitBreaker, TheSelfTestSendsNothingOffline) {
    MetadataStack stack;
    stack.transport->breaker().recordFailure(QStringLiteral("Connection error"), {});
    // The second failure schedules the self-test while still online; going offline comes after it,
    // so the task itself has to notice.
    stack.transport->breaker().recordFailure(QStringLiteral("Connection error"), {});
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    stack.timer->fire();
    EXPECT_TRUE(stack.service.requests().empty());
    EXPECT_EQ(stack.transport->breaker().health().state, ProxyDegradationState::degraded);
}

TEST(MetadataCircuitBreaker, JitterStaysWithinTenPercent) {
    EXPECT_EQ(jitter(2s, [] { return 0.0; }), 1800ms);
    EXPECT_EQ(jitter(2s, [] { return 0.5; }), 2s);
    EXPECT_EQ(jitter(2s, [] { return 0.75; }), 2100ms);
    EXPECT_EQ(jitter(-1s, [] { return 0.0; }), -1s);
}

TEST(ThreadOneShotTimer, RunsTheLatestTaskOnceAndNothingAfterStop) {
    ThreadOneShotTimer timer;
    std::promise<int> fired;
    // Atomic, because the tasks count on the timer's thread while the test reads here.
    std::atomic_int runs{0};
    timer.start(1h, [&] { ++runs; });
    // Starting again replaces the waiting one-hour task, so one run is expected and not two. The
    // count goes up before the promise is set, so it is visible once the future is ready.
    timer.start(1ms, [&] {
        ++runs;
        fired.set_value(2);
    });
    auto result = fired.get_future();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), 2);

    timer.start(1h, [&] { ++runs; });
    // Stopping is final: the waiting task is dropped and a later start does not run its task, even
    // with no delay.
    timer.stop();
    timer.start(0ms, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

struct BannerCase {
    const char* name;
    ProxyHealth health;
    std::optional<QString> notice;
    const char* text;
};

class MetadataDegradedBanner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(MetadataDegradedBanner, ShowsTheRightText) {
    EXPECT_EQ(metadataDegradedBannerText(GetParam().health, GetParam().notice), QString::fromUtf8(GetParam().text));
}

// The time since when it is degraded is left invalid, as no expected banner text depends on it.
ProxyHealth degraded(std::optional<QString> message, std::optional<BackendError> envelope) {
    return ProxyHealth{ProxyDegradationState::degraded, std::move(message), QDateTime(), std::move(envelope)};
}

// The cases fix which source wins. A healthy state gives no text even with a notice, a notice
// replaces the whole text, the wording for the envelope's code comes before the plain message, and
// with none of them a general sentence is left.
INSTANTIATE_TEST_SUITE_P(
    States, MetadataDegradedBanner,
    ::testing::Values(
        BannerCase{"Healthy", ProxyHealth::healthy(), QStringLiteral("ignored"), ""},
        BannerCase{"ServiceNotice", degraded(QStringLiteral("Service error"), std::nullopt),
                   QStringLiteral("Lookups are paused for maintenance until 14:00"),
                   "Lookups are paused for maintenance until 14:00"},
        BannerCase{"Envelope", degraded(QStringLiteral("Connection error"), unreachableEnvelope()), std::nullopt,
                   "Metadata lookups degraded — Couldn't reach the VLX service. Check your internet connection and try "
                   "again. Results may be less accurate until the service recovers."},
        BannerCase{"MessageOnly", degraded(QStringLiteral("Service error"), std::nullopt), std::nullopt,
                   "Metadata lookups degraded — Service error. Results may be less accurate until the service "
                   "recovers."},
        BannerCase{"Nothing", degraded(std::nullopt, std::nullopt), std::nullopt,
                   "Metadata lookups degraded — results may be less accurate until the service recovers."}),
    [](const auto& info) { return std::string(info.param.name); });

// With true as the first argument the line stays empty whatever the state. Otherwise "offline"
// gives fixed advice, another state shows its message, and no state gives no text.
TEST(IdentifyStatusLine, ShowsOfflineAdviceOrTheStateMessage) {
    EXPECT_EQ(identifyStatusLineText(false, QStringLiteral("offline"), {}),
              QStringLiteral("Matching needs online mode (Settings → General)."));
    EXPECT_EQ(identifyStatusLineText(false, QStringLiteral("failed"), QStringLiteral("Service unavailable")),
              QStringLiteral("Service unavailable"));
    EXPECT_EQ(identifyStatusLineText(true, QStringLiteral("offline"), QStringLiteral("x")), QString());
    EXPECT_EQ(identifyStatusLineText(false, std::nullopt, {}), QString());
}

}  // namespace
}  // namespace vlx::test
