/*
 * Sends bug reports queued in the library database to a webhook as JSON, one POST per report, and
 * writes each outcome back to its row. A pass goes through cheap checks first, then the atomic
 * flag that admits one pass at a time, then the network probe, and reads the queue only after
 * those. From there each report ends as delivered or as a failed attempt, or it ends the pass
 * early. The connection probe stands apart: the service only reaches it through the callback in
 * its configuration.
 */
#include "app/safety/support/bug_reports.h"

#include "app/core/json.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/tables/offline_reports.h"

#include <QDebug>
#include <QEventLoop>
#include <QHostInfo>
#include <QTimer>

// The bug-report webhook's host; this build names none.
#ifndef VLX_BUG_REPORT_HOST
#define VLX_BUG_REPORT_HOST ""
#endif

namespace vlx::support {

namespace {

// An absent text becomes a JSON null, so the receiver finds the key in every report.
Json nullable(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

// The creation time is converted to UTC first, so a report made at 14:05 in a +02:00 zone goes out
// as 12:05:00.000Z.
QByteArray wireBody(const OfflineReport& report) {
    const Json body{{"type", report.reportType.toStdString()},
                    {"title", report.title.toStdString()},
                    {"body", report.body.toStdString()},
                    {"appVersion", report.appVersion.toStdString()},
                    {"osInfo", report.osInfo.toStdString()},
                    {"errorType", nullable(report.errorType)},
                    {"stackSnippet", nullable(report.stackSnippet)},
                    {"createdAt", report.createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
    return QByteArray::fromStdString(body.dump());
}

}  // namespace

std::optional<QUrl> bugReportWebhookHost() {
    const QUrl host(QStringLiteral(VLX_BUG_REPORT_HOST));
    if (host.isEmpty()) return std::nullopt;
    return host;
}

bool probeConnection(const QString& host, std::chrono::milliseconds limit) {
    // The look-up answers on this thread's own event loop, so it works from a
    // worker; one that outlasts the limit is abandoned.
    QEventLoop loop;
    std::optional<QHostInfo> answer;
    // The callback writes to locals of this function. With the loop as its context object it runs
    // on this thread and is dropped once the loop is gone.
    const int lookup = QHostInfo::lookupHost(host, &loop, [&answer, &loop](const QHostInfo& info) {
        answer = info;
        loop.quit();
    });
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    QObject::connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    limitTimer.start(limit);
    // A quit before exec has no effect, so an answer that is already there must skip the loop or
    // the call would wait out the whole limit.
    if (!answer) loop.exec();
    if (!answer) {
        QHostInfo::abortHostLookup(lookup);
        return false;
    }
    // Only the name look-up is judged; no connection to the host is opened.
    return answer->error() == QHostInfo::NoError && !answer->addresses().isEmpty() &&
           !answer->addresses().first().isNull();
}

OfflineReportService::OfflineReportService(OfflineReportConfig config) : config_(std::move(config)) {}

int OfflineReportService::sync(LibraryDatabase& database) {
    // A host that is not https is never asked, and costs the reports nothing.
    if (!config_.webhookHost || config_.webhookHost->scheme() != u"https") return 0;
    if (!onlineModeAllows(config_.onlineModeOn)) return 0;
    // exchange returns the previous value: true means another pass holds the flag, so this call
    // leaves without touching it. Each return below has to clear the flag first, or no later pass
    // would start.
    if (running_.exchange(true)) return 0;
    // Asked only after the flag is taken, so two callers at once do not both wait for a blocking
    // probe.
    if (config_.connected && !config_.connected()) {
        running_.store(false);
        return 0;
    }
    const auto pending = database.run([](DbSession& session) { return pendingOfflineReports(session); });
    if (!pending) {
        running_.store(false);
        qWarning().noquote() << u"OfflineReportService: the queue could not be read: " + pending.error().message;
        return 0;
    }
    QUrl address = *config_.webhookHost;
    // Replaces whatever path the configured URL has; its scheme, host and port stay.
    address.setPath(QStringLiteral("/webhook/bug-report"));
    int delivered = 0;
    for (const OfflineReport& report : *pending) {
        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        request.url = address;
        request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
        request.body = wireBody(report);
        request.trust = config_.trust;
        request.limits.receive = std::chrono::seconds(15);
        const HttpResponse response = http_.send(request);
        // Any other transport error, such as one after the connection was made, falls through and
        // is recorded as a failed attempt with the client's error text.
        if (!response.succeeded() &&
            (response.error == HttpErrorKind::connection || response.error == HttpErrorKind::connectTimeout)) {
            break;  // no way to the host now: no attempt is counted
        }
        const bool accepted = response.succeeded() && response.status >= 200 && response.status < 300;
        QString error =
            response.succeeded() ? QStringLiteral("Sync failed: HTTP %1").arg(response.status) : response.errorText;
        if (accepted) {
            const auto synced = database.run([&](DbSession& session) {
                return markOfflineReportSynced(session, report.id, QDateTime::currentDateTimeUtc());
            });
            if (synced) {
                ++delivered;
                continue;
            }
            // Still "pending", so it goes again: a failed attempt like any
            // other, or it would be resent every tick without end.
            error = synced.error().message;
        }
        // The attempt count passed on is the one read with the queue at the start of the pass.
        const auto recorded = database.run([&](DbSession& session) {
            return recordOfflineReportFailure(session, report.id, report.syncAttempts, error);
        });
        if (!recorded) {
            qWarning().noquote() << u"OfflineReportService: a failed delivery could not be recorded: " +
                                        recorded.error().message;
            // Ends the pass but still reaches the code that clears the flag, and reports delivered
            // earlier stay in the returned count.
            break;
        }
    }
    running_.store(false);
    if (delivered > 0) qInfo().noquote() << QStringLiteral("OfflineReportService: synced %1 reports").arg(delivered);
    return delivered;
}

}  // namespace vlx::support
