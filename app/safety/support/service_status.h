#pragma once

#include "app/core/guarded_continuation.h"
#include "app/core/net/http_client.h"
#include "app/safety/support/service_status_document.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx::support {

struct ServiceStatusConfig {
    QUrl statusUrl;  // "/status.json" on the status host
    QString appVersion;
    TlsTrust trust;
    // Whether online mode is on now; a service left without it stays offline.
    std::function<bool()> onlineModeOn;
    BackgroundRunner runner;
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
    std::chrono::milliseconds pollEvery = std::chrono::minutes(30);
    std::chrono::milliseconds limit = std::chrono::seconds(8);
};

// The body of the status document: a GET over https only that only a 200
// answers, at most kServiceStatusMaxBytes, 8 s per phase and between chunks.
// None on any failure, logged. Blocking.
std::optional<QByteArray> fetchServiceStatusBody(const HttpClient& client, const ServiceStatusConfig& config);

// The vendor's service status, fetched when polling starts, every 30
// minutes, and soon after a failed request of the hosted service (at most
// once a minute). The last good document is kept; a fetch that fails keeps
// it. Nothing is fetched while online mode is off. Lives on the UI thread;
// the fetches run on the runner, one at a time.
class ServiceStatus : public QObject {
    Q_OBJECT
public:
    explicit ServiceStatus(ServiceStatusConfig config, QObject* parent = nullptr);

    // Whether there is a status address to fetch from.
    bool configured() const { return config_.statusUrl.isValid() && !config_.statusUrl.isEmpty(); }
    void startPolling();
    bool polling() const { return poll_.isActive(); }
    // A fetch now, unless one is under way (it is joined).
    void fetch();
    // After a failed request of the hosted service: a fetch when polling runs
    // and the last nudged fetch is a minute old or more.
    void refreshSoon();

    const std::optional<ServiceStatusDocument>& lastDocument() const { return last_; }

Q_SIGNALS:
    void documentUpdated(const vlx::support::ServiceStatusDocument& document);
    // A fetch ended, whether or not it gave a new document.
    void fetchEnded();

private:
    ServiceStatusConfig config_;
    QTimer poll_;
    std::optional<ServiceStatusDocument> last_;
    std::optional<QDateTime> lastNudgeAt_;
    bool inFlight_ = false;
};

}  // namespace vlx::support
