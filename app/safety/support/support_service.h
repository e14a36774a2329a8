#pragma once

#include "app/base/result.h"
#include "app/core/net/http_client.h"
#include "app/core/secure_storage.h"
#include "app/identify/metadata/backend_error.h"
#include "app/safety/support/support_tickets.h"

#include <atomic>
#include <memory>
#include <optional>
#include <source_location>

namespace vlx {
class BearerTokenSource;
class SettingsStore;
}  // namespace vlx

namespace vlx::support {

// The secure-store entry of this install's anonymous support id.
inline constexpr auto kSupportAnonIdKey = "vlx_support_anon_id";

enum class SupportErrorKind {
    none,
    offline,         // online mode is off; nothing was sent
    notConfigured,   // this install has no address for the service; nothing was sent
    rateLimited,     // 429 without the quota error
    quotaExceeded,   // 429 "quota_exceeded": too many open tickets
    invalidRequest,  // 400
    unauthorized,    // the credential was refused
    network,         // no connection, or a time-out
    serverError,     // 500 and above, or a refusal without a kind of its own
    notFound,        // 404 "unknown_case"
    unexpected,      // a 200 without `ok` true, an unreadable reply, any other failure
};

struct SupportResult {
    bool ok = false;
    SupportErrorKind kind = SupportErrorKind::none;
    std::optional<QString> message;      // the server's words, 429 only
    std::optional<qint64> retryAfterSec;  // 429 only
    std::optional<QString> caseId;       // of a ticket just created
    std::optional<QString> detail;       // technical detail for "Details:"
};

struct SupportStatusResult {
    bool ok = false;
    SupportErrorKind kind = SupportErrorKind::none;
    QList<SupportTicket> cases;  // empty unless ok
    std::optional<QString> detail;
};

struct SupportServiceConfig {
    SettingsStore* settings = nullptr;  // online mode, the service address, the cache and the seen map
    VlxSecureStorage* secrets = nullptr;             // the anonymous id
    std::shared_ptr<BearerTokenSource> credentials;  // the "support" credential; none: sent without one
    ErrorReporter journal;
    QString appVersion;  // empty: "0.1.0+1"
};

// The client of private support tickets: opens tickets and adds replies
// through "/webhook/vlx-support-intake" and downloads this install's tickets
// from "/webhook/vlx-support-status" on the hosted service's host
// (`vlx_metadata_service_url`), under an anonymous id and nothing else that
// names the user. A successful status check replaces the ticket cache that
// the unread count is taken from. Nothing is sent, and no id made, while
// online mode is off. Blocking and safe from any thread: run it on a worker.
class SupportService {
public:
    explicit SupportService(SupportServiceConfig config);

    // Made (a random version-4 UUID) and stored on first use, then unchanged.
    Result<QString, SecureStoreError> supportAnonymousId();

    SupportResult createTicket(const QString& category, const QString& title, const QString& body);
    SupportResult replyToTicket(const QString& caseId, const QString& body);
    SupportStatusResult checkStatus();

    // Sets the unread count from the cache, after a status check when `fetch`
    // is set (a failed check leaves the old cache).
    void refreshSupportUnread(bool fetch = false);
    // Tickets with a support reply not yet seen, as of the last refresh; 0
    // until the first.
    int supportUnreadCount() const { return supportUnreadCount_.load(); }

private:
    struct Failure {
        SupportErrorKind kind;
        std::optional<QString> detail;
    };
    // The anonymous id when an exchange may start; the failure otherwise.
    Result<QString, Failure> prepareExchange();
    SupportResult intake(const Json& body, const QString& anonId);
    Result<SupportResult, NetworkFailure> intakeExchange(const Json& body, const QString& anonId);
    Result<SupportStatusResult, NetworkFailure> statusExchange(const QString& anonId);
    Result<HttpResponse, NetworkFailure> send(HttpRequest request, const QString& anonId) const;
    // Logs and journals the failure (with the caller's line) and words it.
    Failure raisedFailure(const NetworkFailure& failure, const QString& logPrefix, const QString& context,
                          std::source_location where = std::source_location::current()) const;

    SupportServiceConfig config_;
    const HttpClient http_;
    std::atomic_int supportUnreadCount_{0};
};

}  // namespace vlx::support
