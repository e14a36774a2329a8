/*
 * Sends an action to the hosted metadata service and turns what comes back into a reply object or
 * an error. callAction checks online mode, the breaker and the address before it asks for a token,
 * then loops over paced attempts; readReply judges the answers that have an accepted status. The
 * breaker hears of a success only when a reply says ok, and of a failure only when the transport
 * or the HTTP status has failed for good. Its self-test goes through callAction too. The time and
 * size limits are shared between threads under a mutex.
 */
#include "app/identify/metadata/metadata_transport.h"

#include "app/core/log.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Names the token both when it is fetched and when it is discarded; with different audiences a
// renewal would not touch the token that was sent.
const QString kAudience = QStringLiteral("metadata");
const QString kActionPath = QStringLiteral("/webhook/vlx-metadata");

// Expects the host in lower case, as the caller passes it.
bool isLoopbackHost(const QString& host) {
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return host == u"localhost" || host == u"::1" || loopbackV4.match(host).hasMatch();
}

// Worded for the error message. Objects do not get here, since readReply asks only about values
// that are not objects, so what is left at the end is null.
QString kindOfValue(const Json& value) {
    if (value.is_discarded()) return QStringLiteral("not JSON");
    if (value.is_array()) return QStringLiteral("a list");
    if (value.is_string()) return QStringLiteral("a text");
    if (value.is_number()) return QStringLiteral("a number");
    if (value.is_boolean()) return QStringLiteral("a boolean");
    return QStringLiteral("null");
}

QString unreadableMessage(int status, const QString& kind) {
    return QStringLiteral("The metadata service sent an answer that could not be read (HTTP %1, %2)")
        .arg(status)
        .arg(kind);
}

// A failure on the first attempt that is worth one more try.
bool isRetriedOnce(HttpErrorKind kind) {
    // An HTTP error status alone does not bring a second try.
    return kind == HttpErrorKind::connectTimeout || kind == HttpErrorKind::receiveTimeout ||
           kind == HttpErrorKind::connection;
}

}  // namespace

MetadataTransport::MetadataTransport(Collaborators c)
    : settings_(c.settings),
      http_(c.http),
      tokens_(c.tokens),
      sleeper_(c.sleeper),
      random_(c.random ? std::move(c.random) : systemUnitRandom()),
      journal_(std::move(c.journal)),
      pacer_(c.clock, c.sleeper),
      breaker_(c.clock, random_, std::move(c.probeTimer), std::move(c.refreshServiceStatus)) {
    limits_ = HttpTimeLimits{15s, 15s, 15s};
    // The self-test holds a pointer to this object, so the destructor disposes of the breaker
    // before the members go. Its result is dropped because callAction itself reports the outcome
    // to the breaker.
    breaker_.setSelfTest([this] { (void)callAction(QStringLiteral("search_series"), Json{{"query", "test"}}); });
}

MetadataTransport::~MetadataTransport() {
    dispose();
}

void MetadataTransport::dispose() {
    // Set first: requests in flight watch this flag, and callAction starts no retry once it is
    // set.
    disposed_ = true;
    breaker_.dispose();
}

void MetadataTransport::setTimeLimits(HttpTimeLimits limits) {
    std::lock_guard lock(limitsMutex_);
    limits_ = limits;
}

void MetadataTransport::setMaxReplyBytes(qint64 bytes) {
    std::lock_guard lock(limitsMutex_);
    maxReplyBytes_ = bytes;
}

Result<QUrl, MetadataServiceError> metadataServiceEndpoint(const SettingsStore& settings) {
    QString base = settings.getString(QString::fromLatin1(kMetadataServiceUrlKey)).value_or(QString()).trimmed();
    if (base.isEmpty())
        return tl::unexpected(MetadataServiceError{QStringLiteral("not_configured"),
                                                   QStringLiteral("The hosted metadata service address is not set."),
                                                   std::nullopt});
    while (base.endsWith(u'/')) base.chop(1);
    // Trailing slashes are gone by now, so a single slash stands before the path. Strict mode
    // makes a malformed address invalid instead of correcting it.
    const QUrl url(base + kActionPath, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The bearer token must never travel in clear text, except to this machine.
    const bool secure = scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host().toLower()));
    // An address that carries a user name or password is refused as well.
    if (!url.isValid() || url.host().isEmpty() || !secure || !url.userInfo().isEmpty())
        return tl::unexpected(MetadataServiceError{
            QStringLiteral("not_configured"),
            QStringLiteral("The hosted metadata service address must be an https address."), std::nullopt});
    return url;
}

std::optional<QString> hostedLookUpsUnavailable(const SettingsStore& settings) {
    // Online mode is tested first, so when both are wrong the user reads about the mode.
    if (!readUseOnlineMode(settings))
        return QStringLiteral("Online mode is off (Settings → General → Connectivity).");
    if (auto endpoint = metadataServiceEndpoint(settings); !endpoint) return endpoint.error().message;
    return std::nullopt;
}

Result<Json, MetadataCallError> MetadataTransport::callAction(const QString& action, const Json& params) {
    if (!readUseOnlineMode(settings_))
        return tl::unexpected(MetadataServiceError{
            QStringLiteral("offline"), QStringLiteral("Offline mode — network call blocked"), std::nullopt});
    if (breaker_.isOpen())
        return tl::unexpected(MetadataServiceError{
            QStringLiteral("circuit_open"),
            QStringLiteral("Hosted metadata paused after repeated failures — retrying shortly."), std::nullopt});
    const auto url = metadataServiceEndpoint(settings_);
    if (!url) return tl::unexpected(url.error());

    const QByteArray body = QByteArray::fromStdString(Json{{"action", toStdString(action)}, {"params", params}}.dump());
    int attempt = 0;
    // Allows one token renewal per call, counted apart from the retry below: a timeout, then a
    // 401, then the renewed token make three sends, which is the most a call can do.
    bool renewed = false;
    while (true) {
        ++attempt;
        // Asked for on each attempt, so that a renewal takes effect on the next send.
        const std::optional<QString> token = tokens_.token(kAudience);
        pacer_.admit();

        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        request.url = *url;
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        if (token && !token->isEmpty()) request.headers.append({"Authorization", "Bearer " + token->toUtf8()});
        request.body = body;
        request.cancel = &disposed_;
        {
            // The limits are copied under the lock, which is released before the blocking send; a
            // change applies from the next attempt on.
            std::lock_guard lock(limitsMutex_);
            request.limits = limits_;
            request.maxResponseBytes = maxReplyBytes_;
        }
        const HttpResponse response = http_.send(request);

        // An oversized reply is treated as a bad answer, not as a network failure: it is not
        // retried and the breaker is not told.
        if (response.error == HttpErrorKind::tooLarge) {
            const int status = response.status;
            return tl::unexpected(MetadataServiceError{
                QStringLiteral("bad_response"), unreadableMessage(status, QStringLiteral("too large")),
                buildBackendError(journal_, status > 0 ? std::optional<int>(status) : std::nullopt, nullptr, {})});
        }
        if (response.succeeded() && isAcceptedHttpStatus(response.status)) {
            // A second 401 falls through to readReply, which reports it as unauthorized. The
            // renewal uses up an attempt, so a timeout after it is not retried.
            if (response.status == 401 && !renewed) {
                tokens_.discardCachedToken(kAudience);
                renewed = true;
                continue;
            }
            return readReply(response);
        }

        NetworkFailure failure;
        failure.transportError = response.error;
        // Status and body are passed on only when the service answered; with status 0 there is
        // just the transport error.
        if (response.status > 0) {
            failure.status = response.status;
            failure.body = response.body;
        }
        failure.text = response.succeeded() ? QStringLiteral("the service answered HTTP %1").arg(response.status)
                                            : response.errorText;
        if (attempt == 1 && isRetriedOnce(response.error) && !disposed_) {
            qInfo().noquote() << u"[VlxProxy] Retrying " + action + u" after error: " +
                                     httpErrorKindName(response.error);
            sleeper_.sleepFor(jitter(2s, random_));
            continue;
        }
        qWarning().noquote() << log::redactSecrets(u"[VlxProxy] Request failed: " + action + u" — " +
                                                   networkErrorText(failure));
        breaker_.recordFailure(networkFailureLabel(classifyNetworkError(failure)),
                               backendErrorFromNetworkError(journal_, failure));
        return tl::unexpected(failure);
    }
}

Result<Json, MetadataCallError> MetadataTransport::readReply(const HttpResponse& response) {
    const int status = response.status;
    if (status == 401) {
        const Json reply = parseUntrustedJson<Json>(response.body);
        return tl::unexpected(MetadataServiceError{
            QStringLiteral("unauthorized"), QStringLiteral("The metadata service did not accept the sign-in."),
            buildBackendError(journal_, status, reply.is_object() ? &reply : nullptr, std::nullopt)});
    }
    const bool empty = response.body.trimmed().isEmpty();
    const Json reply = empty ? Json() : parseUntrustedJson<Json>(response.body);
    // An empty body passes this test and ends as unknown_error below, while a list or broken text
    // becomes bad_response.
    if (!empty && !reply.is_object()) {
        return tl::unexpected(MetadataServiceError{QStringLiteral("bad_response"),
                                                   unreadableMessage(status, kindOfValue(reply)),
                                                   buildBackendError(journal_, status, nullptr, std::nullopt)});
    }
    const Json* ok = empty ? nullptr : fieldOf(reply, "ok");
    // Only a boolean true counts: an ok of 1 or "true" ends as an error, and the breaker is left
    // as it was.
    if (ok && ok->is_boolean() && ok->get<bool>()) {
        breaker_.recordSuccess();
        return reply;
    }
    const Json* error = empty ? nullptr : fieldOf(reply, "error");
    const Json* detail = empty ? nullptr : fieldOf(reply, "detail");
    return tl::unexpected(
        MetadataServiceError{error && error->is_string() ? textOf(error) : QStringLiteral("unknown_error"),
                             detail && detail->is_string() ? textOf(detail) : QString(),
                             buildBackendError(journal_, status, empty ? nullptr : &reply, std::nullopt)});
}

}  // namespace vlx
