#pragma once

#include "app/core/net/http_client.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::support {

struct OfflineReportConfig {
    // The bug-report webhook's host; none in this build, so nothing is sent.
    std::optional<QUrl> webhookHost;
    TlsTrust trust;
    // Whether online mode is on now; a service left without it stays offline.
    std::function<bool()> onlineModeOn;
    // Whether the network can be reached now (`probeConnection`); unset
    // counts as reachable.
    std::function<bool()> connected;
};

// The bug-report webhook's host this build names (`VLX_BUG_REPORT_HOST`);
// none by default, so no report leaves the machine.
std::optional<QUrl> bugReportWebhookHost();

// The public host name the connection probe looks up.
inline constexpr auto kConnectionProbeHost = "one.one.one.one";
// Online when `host` resolves, within `limit`, to a first address that is not
// empty; a failed look-up or one that takes longer counts as offline.
// Blocking: call it on a worker.
bool probeConnection(const QString& host = QString::fromLatin1(kConnectionProbeHost),
                     std::chrono::milliseconds limit = std::chrono::seconds(3));

// Delivers the pending reports to "/webhook/bug-report" one after the other:
// only a 2xx answer counts as delivered (a redirect or an error is a failed
// attempt, the fifth marks it "failed"); a report that cannot reach the host
// at all stops the pass without counting. Without an https webhook host, with
// online mode off, or when the probe finds no network, nothing is read or
// sent. One pass at a time; blocking.
class OfflineReportService {
public:
    explicit OfflineReportService(OfflineReportConfig config);
    // The number delivered in this pass.
    int sync(LibraryDatabase& database);

private:
    OfflineReportConfig config_;
    HttpClient http_;
    std::atomic_bool running_{false};
};

}  // namespace vlx::support
