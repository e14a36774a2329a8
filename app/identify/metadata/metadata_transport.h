#pragma once

#include "app/base/result.h"
#include "app/core/clock.h"
#include "app/core/net/http_client.h"
#include "app/core/online_mode.h"
#include "app/identify/metadata/backend_error.h"
#include "app/identify/metadata/circuit_breaker.h"
#include "app/identify/metadata/request_pacer.h"

#include <atomic>
#include <memory>

namespace vlx {

class SettingsStore;

// Settings read by the hosted metadata client.
inline constexpr auto kMetadataServiceUrlKey = "vlx_metadata_service_url";  // base address; empty: not configured
inline constexpr auto kUseTvdbKey = "use_tvdb";                             // unset counts as off

// The hosted service's action address from the settings, or why there is
// none to call (not set, or not an https address).
Result<QUrl, MetadataServiceError> metadataServiceEndpoint(const SettingsStore& settings);

// Why hosted look-ups cannot run now (online mode off, or no usable service
// address), in words for the user; none when they can.
std::optional<QString> hostedLookUpsUnavailable(const SettingsStore& settings);

// The account session's bearer tokens, per audience. Must be thread-safe.
class BearerTokenSource {
public:
    virtual ~BearerTokenSource() = default;
    // The token to send, or nothing (the request then carries no Authorization header).
    virtual std::optional<QString> token(const QString& audience) = 0;
    // Forgets the cached token of the audience (the secure-store entry
    // "vlx_auth_token_<audience>") so that the next token() renews it.
    virtual void discardCachedToken(const QString& audience) = 0;
};

// Sends one hosted metadata action: a JSON POST of {action, params} to
// "<service address>/webhook/vlx-metadata" with the session's bearer token,
// paced, with one retry of a transient failure, one token renewal on 401,
// and the circuit breaker in front. Blocking and thread-safe; never call it
// on the GUI thread.
class MetadataTransport {
public:
    struct Collaborators {
        SettingsStore& settings;
        const HttpClient& http;
        const Clock& clock;
        BearerTokenSource& tokens;
        Sleeper& sleeper;
        UnitRandom random;
        ErrorReporter journal;
        std::unique_ptr<OneShotTimer> probeTimer;
        std::function<void()> refreshServiceStatus;
    };

    explicit MetadataTransport(Collaborators collaborators);
    ~MetadataTransport();
    MetadataTransport(const MetadataTransport&) = delete;
    MetadataTransport& operator=(const MetadataTransport&) = delete;

    // The whole reply object when its `ok` is true.
    Result<Json, MetadataCallError> callAction(const QString& action, const Json& params);

    MetadataCircuitBreaker& breaker() { return breaker_; }

    // Send and receive limits per attempt (15 s each unless changed).
    void setTimeLimits(HttpTimeLimits limits);
    void setMaxReplyBytes(qint64 bytes);

    // Ends the client: a request in flight is abandoned, nothing more is published.
    void dispose();

private:
    Result<Json, MetadataCallError> readReply(const HttpResponse& response);

    SettingsStore& settings_;
    const HttpClient& http_;
    BearerTokenSource& tokens_;
    Sleeper& sleeper_;
    UnitRandom random_;
    ErrorReporter journal_;
    RequestPacer pacer_;
    MetadataCircuitBreaker breaker_;
    std::atomic_bool disposed_{false};
    std::mutex limitsMutex_;
    HttpTimeLimits limits_;
    qint64 maxReplyBytes_ = 8 * 1024 * 1024;
};

}  // namespace vlx
