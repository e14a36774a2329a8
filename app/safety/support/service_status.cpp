/*
 * Fetches the status document and keeps the last one that could be read. Timer ticks and nudges
 * after failed requests both lead to `fetch`, which downloads and parses on the runner and posts
 * the result back. The members change only outside the runner's work, and `inFlight_` holds it to
 * one fetch at a time.
 */
#include "app/safety/support/service_status.h"

#include "app/core/log.h"
#include "app/core/online_mode.h"
#include "app/core/untrusted_json.h"

#include <QDebug>

namespace vlx::support {

std::optional<QByteArray> fetchServiceStatusBody(const HttpClient& client, const ServiceStatusConfig& config) {
    if (config.statusUrl.scheme() != u"https") {
        qWarning().noquote() << u"[ServiceStatus] refusing a non-https address: " +
                                    log::addressForLog(config.statusUrl);
        return std::nullopt;
    }
    HttpRequest request;
    request.url = config.statusUrl;
    request.trust = config.trust;
    const QByteArray version = config.appVersion.isEmpty() ? QByteArrayLiteral("unknown") : config.appVersion.toUtf8();
    request.headers = {{"User-Agent", "Velmora/" + version + " (status)"}};
    request.limits = {config.limit, config.limit, config.limit};
    request.stallLimit = config.limit;
    QByteArray body;
    bool tooLarge = false;
    int status = 0;
    request.onHead = [&status](int answered, qint64) {
        // Stays 0 when no response head arrives, which is how the log below tells a connection
        // failure from an HTTP answer.
        status = answered;
        return answered == 200;
    };
    request.bodySink = [&body, &tooLarge](QByteArrayView chunk) {
        body.append(chunk);
        // Checked after the append, so a body of exactly the limit passes and one byte more ends
        // the transfer.
        tooLarge = body.size() > kServiceStatusMaxBytes;
        return !tooLarge;
    };
    const HttpResponse response = client.send(request);
    // Tested first, so a transfer stopped by the sink is logged as too large and not as a plain
    // failure.
    if (tooLarge) {
        qWarning().noquote() << "[ServiceStatus] status.json too large; ignored";
        return std::nullopt;
    }
    if (status != 200) {
        qWarning().noquote() << u"[ServiceStatus] fetch failed: " +
                                    (status > 0 ? QStringLiteral("HTTP %1").arg(status) : response.errorText);
        return std::nullopt;
    }
    // A 200 head can be followed by a broken transfer; the part received so far must not be used.
    if (!response.succeeded()) {
        qWarning().noquote() << u"[ServiceStatus] fetch failed: " + response.errorText;
        return std::nullopt;
    }
    if (body.isEmpty()) return std::nullopt;
    return body;
}

ServiceStatus::ServiceStatus(ServiceStatusConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {
    poll_.setInterval(config_.pollEvery);
    connect(&poll_, &QTimer::timeout, this, &ServiceStatus::fetch);
}

void ServiceStatus::startPolling() {
    // A second call neither restarts the interval nor fetches again.
    if (poll_.isActive()) return;
    poll_.start();
    fetch();
}

void ServiceStatus::refreshSoon() {
    if (!poll_.isActive()) return;
    const QDateTime now = config_.now();
    // The first nudge has no earlier time and passes; after that, one 59 seconds later is dropped
    // and one 60 seconds later goes through.
    if (lastNudgeAt_ && lastNudgeAt_->secsTo(now) < 60) return;
    lastNudgeAt_ = now;
    fetch();
}

void ServiceStatus::fetch() {
    if (inFlight_) return;
    if (!onlineModeAllows(config_.onlineModeOn)) return;
    inFlight_ = true;
    const GuardedPost post(this);
    // The work uses its own copy of the config, and members are touched only inside the posted
    // step.
    config_.runner([config = config_, post, this](std::stop_token) {
        const HttpClient client;
        std::optional<ServiceStatusDocument> document;
        if (const auto body = fetchServiceStatusBody(client, config)) {
            const Json value = parseUntrustedJson<Json>(*body);
            document = value.is_discarded() ? std::nullopt : parseServiceStatus(value);
            if (!document) qWarning().noquote() << "[ServiceStatus] status.json not readable; keeping last";
        }
        post([this, document] {
            // Cleared before the signals, so a slot that calls `fetch` again is not turned away.
            inFlight_ = false;
            if (document) {
                last_ = document;
                Q_EMIT documentUpdated(*document);
            }
            Q_EMIT fetchEnded();
        });
    });
}

}  // namespace vlx::support
