/*
 * Carries out the exchanges with the hosted support service and turns each reply into a result the
 * screen can word. A public call first goes through prepareExchange, which can end it before
 * anything is sent, then builds its request and passes it to send. Refusals the service expresses
 * in its reply become results directly, while transport failures and replies of the wrong shape
 * travel as NetworkFailure up to raisedFailure, which logs, journals and classifies them. A
 * successful status check writes the ticket cache in the settings, and refreshSupportUnread counts
 * from that cache. The settings pointer must be set, since it is used without a test.
 */
#include "app/safety/support/support_service.h"

#include "app/core/json_fields.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/support/network_failure_record.h"
#include "app/safety/support/random_uuid.h"

#include <QDebug>
#include <QUrlQuery>

#include <cmath>

namespace vlx::support {

namespace {

// Names the credential both when it is fetched and when it is discarded. The two must agree, or a
// refused credential would stay cached and be sent again.
const QString kSupportAudience = QStringLiteral("support");

// The reply as an object; null when it is not one.
Json supportReplyObject(const HttpResponse& response) {
    Json reply = parseUntrustedJson<Json>(response.body.toStdString());
    return reply.is_object() ? reply : Json();
}

// A missing or non-text "error" gives an empty string and not a failure, because the HTTP status
// alone is enough to sort the refusal.
QString supportReplyError(const Json& reply) {
    const Json* error = fieldOf(reply, "error");
    return error && error->is_string() ? toQString(error->get<std::string>()) : QString();
}

// Only the JSON boolean true counts; a 1 or the text "true" does not.
bool supportReplyOk(const Json& reply) {
    const Json* ok = fieldOf(reply, "ok");
    return ok && ok->is_boolean() && ok->get<bool>();
}

// A reply whose field has the wrong type ends the exchange like a broken one.
NetworkFailure supportShapeFailure(const HttpResponse& response, const char* key, const char* expected) {
    // There was no transport error, so the error kind is `none` and the text says what was wrong,
    // as in: the reply's "case_id" is not a text.
    return NetworkFailure{HttpErrorKind::none, response.status, {},
                          QStringLiteral("the reply's \"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected))};
}

// A text field of the reply: none when absent, the failure when not a text.
Result<std::optional<QString>, NetworkFailure> supportReplyText(const HttpResponse& response, const Json& reply,
                                                                const char* key) {
    const Json* value = fieldOf(reply, key);
    if (!value) return std::optional<QString>();
    if (!value->is_string()) return tl::unexpected(supportShapeFailure(response, key, "a text"));
    return std::optional<QString>(toQString(value->get<std::string>()));
}

Result<QUrl, NetworkFailure> supportAddress(const SettingsStore& settings, const QString& path) {
    const auto endpoint = metadataServiceEndpoint(settings);
    // prepareExchange has already found an endpoint for this call, so this fails only when it has
    // become unavailable since.
    if (!endpoint) return tl::unexpected(NetworkFailure{HttpErrorKind::invalidRequest, {}, {}, endpoint.error().message});
    QUrl address = *endpoint;
    // Replaces whatever path the configured address has and does not extend it; scheme, host and
    // port stay.
    address.setPath(path);
    return address;
}

// The result of an exchange that did not succeed.
SupportResult failedSupportCall(SupportErrorKind kind, std::optional<QString> detail = std::nullopt) {
    SupportResult result;
    result.kind = kind;
    result.detail = std::move(detail);
    return result;
}

SupportStatusResult failedStatusCheck(SupportErrorKind kind, std::optional<QString> detail = std::nullopt) {
    SupportStatusResult result;
    result.kind = kind;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

SupportService::SupportService(SupportServiceConfig config) : config_(std::move(config)) {}

// Reads the stored id and makes one only when the store answers that there is none. A read error
// is passed on, because writing a new id over one that could not be read would cut this install
// off from the tickets opened under the old one.
Result<QString, SecureStoreError> SupportService::supportAnonymousId() {
    const QString key = QLatin1String(kSupportAnonIdKey);
    if (!config_.secrets)
        return tl::unexpected(SecureStoreError{SecureStoreErrorKind::FileSystem, QStringLiteral("no secure store"), {}});
    const auto stored = config_.secrets->readSecret(key);
    if (!stored) return tl::unexpected(stored.error());
    // The outer layer is the read's success, the inner one whether an entry exists.
    if (*stored) return **stored;
    const QString made = randomUuidV4();
    // An empty id must not reach the store, since later calls would find it there and return it as
    // the id.
    if (made.isEmpty())
        return tl::unexpected(SecureStoreError{SecureStoreErrorKind::Protection,
                                               QStringLiteral("no random bytes for the support id"), {}});
    // An id that could not be stored is not handed out: the next call would make a different one,
    // and tickets opened under the first could no longer be listed.
    if (const auto written = config_.secrets->writeSecret(key, made); !written) return tl::unexpected(written.error());
    return made;
}

Result<QString, SupportService::Failure> SupportService::prepareExchange() {
    // Tested first, so that with online mode off no id is created in the secure store, and the
    // user hears about the mode even when the address is missing too.
    if (!readUseOnlineMode(*config_.settings)) return tl::unexpected(Failure{SupportErrorKind::offline, {}});
    // No retry can mend a missing address, so it is told apart before anything is made or sent.
    if (const auto endpoint = metadataServiceEndpoint(*config_.settings); !endpoint)
        return tl::unexpected(Failure{SupportErrorKind::notConfigured, endpoint.error().message});
    const auto id = supportAnonymousId();
    if (!id) {
        // Without the id no exchange can be made; the store's reason is the detail.
        const QString reason = u"the support id could not be had: " + id.error().message;
        qWarning().noquote() << u"SupportService: " + reason;
        return tl::unexpected(Failure{SupportErrorKind::unexpected, reason});
    }
    return *id;
}

// The id goes out twice, as "support_uuid" in the body and as a header added by send. A failure to
// prepare is returned as it is, without the logging and journalling that intake does for a failed
// exchange.
SupportResult SupportService::createTicket(const QString& category, const QString& title, const QString& body) {
    const auto id = prepareExchange();
    if (!id) return failedSupportCall(id.error().kind, id.error().detail);
    const QString version = config_.appVersion.isEmpty() ? QStringLiteral("0.1.0+1") : config_.appVersion;
    const Json request{{"action", "create"},           {"support_uuid", toStdString(*id)},
                       {"category", toStdString(category)}, {"title", toStdString(title)},
                       {"body", toStdString(body)},     {"app_version", toStdString(version)},
                       {"platform", "linux"}};
    return intake(request, *id);
}

// `caseId` is not checked here; one the service answers with 404 "unknown_case" comes back as
// `notFound`.
SupportResult SupportService::replyToTicket(const QString& caseId, const QString& body) {
    const auto id = prepareExchange();
    if (!id) return failedSupportCall(id.error().kind, id.error().detail);
    const Json request{{"action", "reply"},
                       {"support_uuid", toStdString(*id)},
                       {"case_id", toStdString(caseId)},
                       {"body", toStdString(body)}};
    return intake(request, *id);
}

// Takes the request by value, so the headers are added to a copy. intakeExchange relies on this:
// its second attempt starts from the clean request and does not carry the refused Authorization
// header along with the new one.
Result<HttpResponse, NetworkFailure> SupportService::send(HttpRequest request, const QString& anonId) const {
    request.headers.append({"X-VLX-Anon-Id", anonId.toUtf8()});
    if (config_.credentials) {
        // Without a usable credential the request still goes out, just without the Authorization
        // header, and the service decides whether to answer 401.
        if (const auto credential = config_.credentials->token(kSupportAudience); credential && !credential->isEmpty())
            request.headers.append({"Authorization", "Bearer " + credential->toUtf8()});
    }
    request.limits.send = std::chrono::seconds(10);
    request.limits.receive = std::chrono::seconds(10);
    HttpResponse response = http_.send(request);
    // No complete reply was had. A status of 0 or less means none arrived and is recorded as
    // absent.
    if (!response.succeeded())
        return tl::unexpected(NetworkFailure{response.error,
                                             response.status > 0 ? std::optional<int>(response.status) : std::nullopt,
                                             {}, response.errorText});
    // A status turned down here becomes a failure that keeps the reply's body. An accepted status
    // is not yet a success: the callers still sort out refusals such as 401 or 429.
    if (!isAcceptedHttpStatus(response.status))
        return tl::unexpected(NetworkFailure{HttpErrorKind::none, response.status, response.body, {}});
    return response;
}

// The default for `where` is evaluated at the call, so the journal points to intake or
// checkStatus. A helper put between them and this method would have to pass the location on, or
// its own line would be recorded.
SupportService::Failure SupportService::raisedFailure(const NetworkFailure& failure, const QString& logPrefix,
                                                      const QString& context, std::source_location where) const {
    const QString text = networkErrorText(failure);
    qWarning().noquote() << logPrefix + text;
    recordNetworkFailure(config_.journal, context, failure, where);
    switch (classifyNetworkError(failure)) {
        case NetworkErrorKind::connection:
            // The technical text is in the log and the journal but is not passed on for this kind.
            return {SupportErrorKind::network, {}};
        case NetworkErrorKind::serverError:
            return {SupportErrorKind::serverError, text};
        case NetworkErrorKind::insecure:
        case NetworkErrorKind::unexpected:
            break;
    }
    return {SupportErrorKind::unexpected, text};
}

namespace {

// A refusal below 500 that has no meaning of its own in the exchange.
std::pair<SupportErrorKind, std::optional<QString>> supportRefusal(const HttpResponse& response) {
    // Also receives a 200 whose "ok" is not true; that becomes `unexpected` with the detail "HTTP
    // 200", since the service did not really refuse. A 403 with the error "forbidden" becomes
    // `serverError` with "HTTP 403, forbidden".
    const QString error = supportReplyError(supportReplyObject(response));
    if (response.status == 404 && error == u"unknown_case") return {SupportErrorKind::notFound, std::nullopt};
    QString detail = QStringLiteral("HTTP %1").arg(response.status);
    if (!error.isEmpty()) detail += u", " + error;
    return {response.status == 200 ? SupportErrorKind::unexpected : SupportErrorKind::serverError, detail};
}

// A refusal is a readable answer and comes back as a value with `ok` false. The error side is kept
// for fields of the wrong type, which intake then logs.
Result<SupportResult, NetworkFailure> readIntakeAnswer(const HttpResponse& response) {
    const Json reply = supportReplyObject(response);
    if (response.status == 200 && supportReplyOk(reply)) {
        const auto caseId = supportReplyText(response, reply, "case_id");
        // An absent "case_id" is no failure, and the result is then ok without an id; one that is
        // not a text ends the exchange.
        if (!caseId) return tl::unexpected(caseId.error());
        SupportResult created;
        created.ok = true;
        created.caseId = *caseId;
        return created;
    }
    if (response.status == 429) {
        // "quota_exceeded" is told apart because waiting does not help there: the user is asked to
        // use an existing ticket. Any other 429, even without an error text, is a rate limit.
        SupportResult limited = failedSupportCall(supportReplyError(reply) == u"quota_exceeded"
                                                      ? SupportErrorKind::quotaExceeded
                                                      : SupportErrorKind::rateLimited);
        const auto message = supportReplyText(response, reply, "message");
        if (!message) return tl::unexpected(message.error());
        limited.message = *message;
        if (const Json* retry = fieldOf(reply, "retry_after_sec")) {
            if (!retry->is_number()) return tl::unexpected(supportShapeFailure(response, "retry_after_sec", "a number"));
            // Rounded up, so that waiting as told is always enough.
            limited.retryAfterSec = qint64(std::ceil(retry->get<double>()));
        }
        return limited;
    }
    if (response.status == 400) return failedSupportCall(SupportErrorKind::invalidRequest);
    // Takes what is left, including a 200 that did not confirm success above.
    const auto [kind, detail] = supportRefusal(response);
    return failedSupportCall(kind, detail);
}

}  // namespace

// An outcome that holds a value may still be a refusal, and is returned without a log entry. The
// journal context is formed from the body's action, as in "support create" or "support reply".
SupportResult SupportService::intake(const Json& body, const QString& anonId) {
    const auto outcome = intakeExchange(body, anonId);
    if (outcome) return *outcome;
    const Failure failure = raisedFailure(outcome.error(), QStringLiteral("SupportService intake call failed: "),
                                          u"support " + textOf(fieldOf(body, "action")));
    return failedSupportCall(failure.kind, failure.detail);
}

Result<SupportResult, NetworkFailure> SupportService::intakeExchange(const Json& body, const QString& anonId) {
    const auto address = supportAddress(*config_.settings, QStringLiteral("/webhook/vlx-support-intake"));
    if (!address) return tl::unexpected(address.error());
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = *address;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QByteArray::fromStdString(body.dump());
    // Sends at most twice, and repeats only after a 401. A time-out or lost connection returns at
    // once, because the service may already have taken the request and a repeat could open a
    // second ticket or add the reply twice.
    for (int attempt = 1;; ++attempt) {
        const auto response = send(request, anonId);
        if (!response) return tl::unexpected(response.error());
        if (response->status != 401) return readIntakeAnswer(*response);
        // Ends the loop on the second refusal; without it, a service that keeps answering 401
        // would be asked forever.
        if (attempt == 2) return failedSupportCall(SupportErrorKind::unauthorized);
        // A refused credential is forgotten, so that the repeat asks for a fresh one.
        if (config_.credentials) config_.credentials->discardCachedToken(kSupportAudience);
    }
}

// Blocks for the whole exchange. On failure `cases` is empty, which must not be read as having no
// tickets; `ok` tells the two apart.
SupportStatusResult SupportService::checkStatus() {
    const auto id = prepareExchange();
    if (!id) return failedStatusCheck(id.error().kind, id.error().detail);
    const auto outcome = statusExchange(*id);
    if (outcome) return *outcome;
    const Failure failure = raisedFailure(outcome.error(), QStringLiteral("SupportService.checkStatus failed: "),
                                          QStringLiteral("support status"));
    return failedStatusCheck(failure.kind, failure.detail);
}

Result<SupportStatusResult, NetworkFailure> SupportService::statusExchange(const QString& anonId) {
    auto address = supportAddress(*config_.settings, QStringLiteral("/webhook/vlx-support-status"));
    if (!address) return tl::unexpected(address.error());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("support_uuid"), anonId);
    address->setQuery(query);
    HttpRequest request;
    request.url = *address;
    const auto response = send(request, anonId);
    if (!response) return tl::unexpected(response.error());
    if (response->status == 401) {
        // Unlike a ticket submission, the check is not repeated here. The credential is dropped,
        // so the next check asks for a fresh one.
        if (config_.credentials) config_.credentials->discardCachedToken(kSupportAudience);
        return failedStatusCheck(SupportErrorKind::unauthorized);
    }
    const Json reply = supportReplyObject(*response);
    if (response->status != 200 || !supportReplyOk(reply)) {
        const auto [kind, detail] = supportRefusal(*response);
        return failedStatusCheck(kind, detail);
    }
    // Stays empty when the reply has no "cases", which counts as a successful check that found no
    // tickets and empties the cache as well.
    QList<SupportTicket> cases;
    if (const Json* listed = fieldOf(reply, "cases")) {
        auto read = supportTicketsFromJson(*listed);
        if (!read) return tl::unexpected(supportShapeFailure(*response, "cases", "a list of tickets"));
        cases = std::move(*read);
    }
    // Reached only after every test has passed, so a failed check leaves the cached tickets as
    // they were. It must also come before the move below, which takes the list's contents away.
    writeCachedTickets(*config_.settings, cases);
    SupportStatusResult listed;
    listed.ok = true;
    listed.cases = std::move(cases);
    return listed;
}

void SupportService::refreshSupportUnread(bool fetch) {
    if (fetch) (void)checkStatus();  // a failed check keeps the old cache, which is counted all the same
    // Counts from the settings, so this works offline too. The atomic store lets another thread
    // call supportUnreadCount while a refresh runs; it gets the previous count until this line is
    // reached.
    supportUnreadCount_.store(unreadTicketCount(*config_.settings));
}

}  // namespace vlx::support
