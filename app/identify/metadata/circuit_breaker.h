#pragma once

#include "app/catalog/records/one_shot_timer.h"
#include "app/core/clock.h"
#include "app/identify/metadata/backend_error.h"
#include "app/identify/metadata/request_pacer.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

enum class ProxyDegradationState { healthy, degraded };
QString toString(ProxyDegradationState state);  // "ProxyDegradationState.healthy"

// The state of hosted look-ups as the rest of the program sees it.
struct ProxyHealth {
    ProxyDegradationState state = ProxyDegradationState::healthy;
    std::optional<QString> message;  // the failure label that caused the degradation
    std::optional<QDateTime> since;
    std::optional<BackendError> envelope;

    static ProxyHealth healthy() { return {}; }
};

// The observable health: the current value, and a signal for every change in
// the order the changes happened. Signals come from the thread that recorded
// the failure or success; connect with a receiver context to get them queued.
// It also passes on what the vendor's service status says about metadata
// look-ups (maintenance, trouble on the service's side), which the area that
// keeps that status gives it.
class ProxyHealthState : public QObject {
    Q_OBJECT
public:
    ProxyHealth current() const;

    // What the service status says about metadata look-ups now; none while
    // it says nothing or no source is set. Read on the UI thread.
    std::optional<QString> serviceNotice() const;
    void setServiceNoticeSource(std::function<std::optional<QString>()> source);
    // The service status changed: `changed` goes out again with the current
    // health, so that its readers read the notice again.
    void serviceNoticeChanged();

Q_SIGNALS:
    void changed(const vlx::ProxyHealth& health);

private:
    friend class MetadataCircuitBreaker;
    void publish(const ProxyHealth& health);

    mutable std::mutex mutex_;
    ProxyHealth current_;
    std::function<std::optional<QString>()> serviceNotice_;
};

// Counts consecutive network failures of the hosted metadata client. Two make
// it degraded (published, with a self-test scheduled about five minutes
// later); three and more open the circuit for about 30 s. One successful reply
// clears everything. Thread-safe.
class MetadataCircuitBreaker {
public:
    MetadataCircuitBreaker(const Clock& clock, UnitRandom random, std::unique_ptr<OneShotTimer> probeTimer,
                           std::function<void()> refreshServiceStatus = {});
    ~MetadataCircuitBreaker();

    // The request the probe timer runs; its failures are its own business.
    void setSelfTest(std::function<void()> selfTest);

    bool isOpen() const;
    void recordFailure(const QString& label, const BackendError& envelope);
    void recordSuccess();

    ProxyHealth health() const;
    ProxyHealthState& healthState() { return healthState_; }
    int consecutiveFailures() const;

    // Ends the breaker: no more publications, the probe timer is stopped.
    void dispose();

private:
    const Clock& clock_;
    UnitRandom random_;
    std::unique_ptr<OneShotTimer> probeTimer_;
    std::function<void()> refreshServiceStatus_;
    std::function<void()> selfTest_;

    mutable std::mutex mutex_;
    std::mutex publishMutex_;  // keeps publications in the order of the changes
    int failures_ = 0;
    ProxyHealth health_;
    std::optional<std::chrono::steady_clock::time_point> openUntil_;
    bool disposed_ = false;
    ProxyHealthState healthState_;
};

// The text of the degradation banner; empty when the health is not degraded.
// A notice of the service status for "metadata" wins over the banner's own text.
QString metadataDegradedBannerText(const ProxyHealth& health, const std::optional<QString>& serviceStatusNotice);

// The identification status line beside the controls that start matching;
// empty when nothing is to be shown.
QString identifyStatusLineText(bool running, const std::optional<QString>& reason, const QString& message);

}  // namespace vlx
