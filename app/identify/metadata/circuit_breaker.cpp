/*
 * Counts consecutive failures of the metadata service, holds requests back for a while after
 * several, and publishes whether look-ups are degraded. The second failure in a row degrades the
 * health and starts a timer for a self-test, the third opens the circuit, and one success undoes
 * all of it. `mutex_` guards the breaker's state, while `publishMutex_` keeps announcements in the
 * order of the changes. The last functions turn health and matching state into screen text.
 */
#include "app/identify/metadata/circuit_breaker.h"

#include <QDebug>

namespace vlx {

using namespace std::chrono_literals;

QString toString(ProxyDegradationState state) {
    return state == ProxyDegradationState::healthy ? QStringLiteral("ProxyDegradationState.healthy")
                                                   : QStringLiteral("ProxyDegradationState.degraded");
}

ProxyHealth ProxyHealthState::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

// The source is copied under the lock but called outside it, so it may be slow or call back into
// this object without blocking on `mutex_`.
std::optional<QString> ProxyHealthState::serviceNotice() const {
    std::function<std::optional<QString>()> source;
    {
        std::lock_guard lock(mutex_);
        source = serviceNotice_;
    }
    return source ? source() : std::nullopt;
}

void ProxyHealthState::setServiceNoticeSource(std::function<std::optional<QString>()> source) {
    std::lock_guard lock(mutex_);
    serviceNotice_ = std::move(source);
}

void ProxyHealthState::serviceNoticeChanged() {
    Q_EMIT changed(current());
}

void ProxyHealthState::publish(const ProxyHealth& health) {
    {
        std::lock_guard lock(mutex_);
        current_ = health;
    }
    // Emitted after the lock is released, since a directly connected slot may call `current()`,
    // which takes it again.
    Q_EMIT changed(health);
}

MetadataCircuitBreaker::MetadataCircuitBreaker(const Clock& clock, UnitRandom random,
                                               std::unique_ptr<OneShotTimer> probeTimer,
                                               std::function<void()> refreshServiceStatus)
    : clock_(clock),
      random_(std::move(random)),
      probeTimer_(std::move(probeTimer)),
      refreshServiceStatus_(std::move(refreshServiceStatus)) {}

// The timer's callback uses `this`, so the timer has to be stopped before the members go.
MetadataCircuitBreaker::~MetadataCircuitBreaker() {
    dispose();
}

void MetadataCircuitBreaker::setSelfTest(std::function<void()> selfTest) {
    std::lock_guard lock(mutex_);
    selfTest_ = std::move(selfTest);
}

// The circuit closes by time alone, without a reset. The steady clock keeps a changed system time
// from shortening or stretching the wait.
bool MetadataCircuitBreaker::isOpen() const {
    std::lock_guard lock(mutex_);
    return openUntil_ && clock_.steadyNow() < *openUntil_;
}

void MetadataCircuitBreaker::recordFailure(const QString& label, const BackendError& envelope) {
    if (refreshServiceStatus_) refreshServiceStatus_();
    std::unique_lock lock(mutex_);
    if (disposed_) return;
    const int count = ++failures_;
    if (count >= 3) {
        // Each failure from the third on sets the end anew, counted from now.
        openUntil_ = clock_.steadyNow() + jitter(30s, random_);
        qWarning().noquote()
            << QStringLiteral("[VlxProxy] %1 consecutive failures — opening circuit for 30s").arg(count);
    }
    // Later failures while degraded publish nothing, so the label and envelope of the failure that
    // degraded the health stay until recovery.
    if (count < 2 || health_.state == ProxyDegradationState::degraded) return;

    health_ = ProxyHealth{ProxyDegradationState::degraded, label, clock_.now(), envelope};
    const ProxyHealth published = health_;
    if (probeTimer_) {
        probeTimer_->start(jitter(std::chrono::minutes(5), random_), [this] {
            std::function<void()> selfTest;
            {
                std::lock_guard guard(mutex_);
                // Copied out so that the self-test runs without the lock; its requests may end in
                // `recordSuccess` or `recordFailure`, which take it.
                selfTest = selfTest_;
            }
            if (selfTest) selfTest();
        });
    }
    qWarning().noquote() << u"[VlxProxy] Proxy degraded — " + label;
    // Taken before `mutex_` is released, so no other thread can change the state and publish
    // first. Publishing without `mutex_` lets slots read `health()`.
    std::lock_guard order(publishMutex_);
    lock.unlock();
    healthState_.publish(published);
}

void MetadataCircuitBreaker::recordSuccess() {
    std::unique_lock lock(mutex_);
    openUntil_.reset();
    if (failures_ == 0 || disposed_) return;
    failures_ = 0;
    // After a single failure the health never left healthy, so the count is cleared without an
    // announcement.
    if (health_.state != ProxyDegradationState::degraded) return;
    health_ = ProxyHealth::healthy();
    if (probeTimer_) probeTimer_->cancel();
    qInfo().noquote() << QStringLiteral("[VlxProxy] Proxy recovered — degradation cleared");
    std::lock_guard order(publishMutex_);
    lock.unlock();
    healthState_.publish(ProxyHealth::healthy());
}

ProxyHealth MetadataCircuitBreaker::health() const {
    std::lock_guard lock(mutex_);
    return health_;
}

int MetadataCircuitBreaker::consecutiveFailures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void MetadataCircuitBreaker::dispose() {
    {
        std::lock_guard lock(mutex_);
        disposed_ = true;
    }
    // Called outside the lock because the callback takes `mutex_`; a stop that waits for a running
    // callback would otherwise deadlock.
    if (probeTimer_) probeTimer_->stop();
}

// The service's own notice wins, then the envelope's message, then the bare label. A label such as
// "Connection error" has no full stop, so that branch adds one.
QString metadataDegradedBannerText(const ProxyHealth& health, const std::optional<QString>& serviceStatusNotice) {
    if (health.state != ProxyDegradationState::degraded) return {};
    if (serviceStatusNotice && !serviceStatusNotice->isEmpty()) return *serviceStatusNotice;
    if (health.envelope)
        return u"Metadata lookups degraded — " + backendErrorTitleAndMessage(*health.envelope).second +
               u" Results may be less accurate until the service recovers.";
    if (health.message && !health.message->isEmpty())
        return u"Metadata lookups degraded — " + *health.message +
               u". Results may be less accurate until the service recovers.";
    return QStringLiteral("Metadata lookups degraded — results may be less accurate until the service recovers.");
}

QString identifyStatusLineText(bool running, const std::optional<QString>& reason, const QString& message) {
    if (running || ((!reason || reason->isEmpty()) && message.isEmpty())) return {};
    // Being offline replaces the given message; any other reason shows the message as it is, even
    // when empty.
    if (reason && *reason == u"offline") return QStringLiteral("Matching needs online mode (Settings → General).");
    return message;
}

}  // namespace vlx
