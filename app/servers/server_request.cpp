/*
 * Carries requests to a server over one blocking HTTP path. get, post, put, remove and fetchBytes
 * build an address and end in send, which sets the limits, decides which headers may travel, and
 * turns a failed transfer or a status outside 200-299 into a ServerRequestError. A
 * ServerDeadlineScope reaches send through a thread-local deadline, so it must stand on the same
 * thread that makes the requests. validateServerUrl and serverUrlKey work on addresses alone and
 * send nothing.
 */
#include "app/servers/server_request.h"

#include "app/core/log.h"
#include "app/core/untrusted_json.h"

#include <algorithm>

namespace vlx::servers {
namespace {

using namespace std::chrono_literals;

// Raw bytes (pictures) are kept as they come, never parsed.
constexpr qint64 kServerBytesLimitBytes = 64 * 1024 * 1024;
constexpr qsizetype kKeptErrorBodyBytes = 4096;

QUrl withoutOneTrailingSlash(const QString& address) {
    QString text = address.trimmed();
    if (text.endsWith(u'/')) text.chop(1);
    return QUrl(text);
}

int portOrDefault(const QUrl& url) {
    return url.port(url.scheme().toLower() == u"https" ? 443 : 80);
}

// Matching the start of the value lets parameters follow the type, as in "application/json;
// charset=utf-8". The second test takes types such as "application/problem+json".
bool isJsonAnswer(const HttpResponse& response) {
    const QByteArray type = response.header("content-type").toLower();
    return type.startsWith("application/json") || (type.contains("+json") && type.startsWith("application/"));
}

thread_local std::optional<std::chrono::steady_clock::time_point> tDeadline;

}  // namespace

ServerDeadlineScope::ServerDeadlineScope(std::chrono::steady_clock::time_point deadline) : outer_(tDeadline) {
    // The earlier deadline wins: within a scope that ends in 20 s, an inner one asking for 30 s
    // still ends at 20 s, while one asking for 5 s ends at 5 s.
    tDeadline = outer_ ? std::min(*outer_, deadline) : deadline;
}

// Puts back what stood before, which may be no deadline at all. Scopes must therefore end in
// reverse order, on the thread that opened them.
ServerDeadlineScope::~ServerDeadlineScope() {
    tDeadline = outer_;
}

bool isServerTimeout(const ServerRequestError& error) {
    return error.kind == ServerRequestErrorKind::transport &&
           (error.http == HttpErrorKind::connectTimeout || error.http == HttpErrorKind::sendTimeout ||
            error.http == HttpErrorKind::receiveTimeout);
}

ServerRequestError serverFormatError(const QString& detail) {
    return ServerRequestError{ServerRequestErrorKind::format, HttpErrorKind::none, 0, {}, detail};
}

Json describeRequestError(const ServerRequestError& error) {
    if (error.kind == ServerRequestErrorKind::format) return Json{{"error", error.detail.toStdString()}};
    if (error.kind == ServerRequestErrorKind::authRejected)
        return Json{{"error", QString(u"ServerAuthRejectedError(" + error.detail + u')').toStdString()}};
    const QString type =
        error.kind == ServerRequestErrorKind::status ? QStringLiteral("status") : httpErrorKindName(error.http);
    // For a transport failure from send the status is 0 and the body empty. Decoding the body
    // through QString turns a UTF-8 character cut at the size limit into a replacement character,
    // so the JSON text stays valid.
    return Json{{"error", type.toStdString()},
                {"status", error.status},
                {"body", log::redactSecrets(QString::fromUtf8(error.body)).toStdString()},
                {"message", error.detail.toStdString()}};
}

ServerRequest::ServerRequest(const QString& baseAddress, QList<HttpHeader> defaultHeaders,
                             QList<QByteArray> tokenHeaderNames, ServerCertificateOptions certificate)
    : base_(withoutOneTrailingSlash(baseAddress)),
      headers_(std::move(defaultHeaders)),
      tokenHeaderNames_(std::move(tokenHeaderNames)),
      certificate_(std::move(certificate)) {}

QUrl ServerRequest::addressOf(const QString& path, const ServerQuery& query) const {
    QUrl url = base_;
    url.setPath(base_.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    QString encoded;
    for (const auto& [key, value] : query) {
        if (!encoded.isEmpty()) encoded += u'&';
        // Key and value are escaped before they are joined, so a value "a&b" travels as "a%26b"
        // and can't begin a new item. Items follow the key order of the map.
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    }
    url.setQuery(encoded.isEmpty() ? QString() : encoded, QUrl::StrictMode);
    return url;
}

Result<HttpResponse, ServerRequestError> ServerRequest::send(const QByteArray& method, const QUrl& url,
                                                             const QByteArray& body, qint64 maxAnswerBytes) const {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.limits = HttpTimeLimits{10s, 30s, 30s};
    request.deadline = tDeadline;
    request.maxResponseBytes = maxAnswerBytes;
    request.maxRedirects = 0;
    const bool ownOrigin = url.scheme().toLower() == base_.scheme().toLower() &&
                           url.host().toLower() == base_.host().toLower() && portOrDefault(url) == portOrDefault(base_);
    for (const HttpHeader& header : headers_) {
        // Names are compared with their letter case, so tokenHeaderNames_ must spell a header just
        // as the default headers do for it to be held back from other origins.
        const bool carriesToken = tokenHeaderNames_.contains(header.name);
        if (ownOrigin || !carriesToken) request.headers.append(header);
    }
    if (!body.isEmpty()) request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    // A PUT without a body still says so, or the server waits for one.
    if (body.isEmpty() && method == "PUT") request.headers.append({QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0")});
    request.trust.allowSelfSigned = certificate_.allowSelfSigned;
    request.trust.pinnedSha256 = certificate_.pinnedSha256.value_or(QString()).toLatin1();
    request.trust.onEvent = certificate_.onEvent;

    HttpResponse response = http_.send(request);
    if (!response.succeeded())
        return tl::make_unexpected(
            ServerRequestError{ServerRequestErrorKind::transport, response.error, 0, {},
                                                  response.errorText, response.connectionFailure});
    if (response.status < 200 || response.status > 299)
        return tl::make_unexpected(ServerRequestError{
            ServerRequestErrorKind::status, HttpErrorKind::none, response.status, response.body.left(kKeptErrorBodyBytes),
            QStringLiteral("HTTP %1 from %2").arg(response.status).arg(log::addressForLog(url))});
    return response;
}

Result<ServerAnswer, ServerRequestError> ServerRequest::get(const QString& path, const ServerQuery& query) const {
    const auto response = send(QByteArrayLiteral("GET"), addressOf(path, query), {}, kServerJsonAnswerLimitBytes);
    if (!response) return tl::make_unexpected(response.error());
    ServerAnswer answer{response->status, std::nullopt};
    if (isJsonAnswer(*response) && !response->body.trimmed().isEmpty()) {
        Json document = parseUntrustedJson(response->body);
        if (document.is_discarded()) return tl::make_unexpected(serverFormatError(QStringLiteral("unreadable JSON answer")));
        answer.json = std::move(document);
    }
    return answer;
}

Result<ServerAnswer, ServerRequestError> ServerRequest::write(const QByteArray& method, const QString& path,
                                                              const ServerQuery& query, const QByteArray& body) const {
    const auto response = send(method, addressOf(path, query), body, kServerJsonAnswerLimitBytes);
    if (!response) return tl::make_unexpected(response.error());
    ServerAnswer answer{response->status, std::nullopt};
    if (isJsonAnswer(*response) && !response->body.trimmed().isEmpty()) {
        Json document = parseUntrustedJson(response->body);
        // The server has already answered the write with a 2xx status, so an unreadable body only
        // leaves json empty. Failing here, as get does, would report an accepted change as failed.
        if (!document.is_discarded()) answer.json = std::move(document);
    }
    return answer;
}

Result<ServerAnswer, ServerRequestError> ServerRequest::post(const QString& path, const ServerQuery& query,
                                                             const std::optional<Json>& body) const {
    // Without a body no bytes and no Content-Type are sent, whereas a JSON null is a body and goes
    // out as the text "null".
    return write(QByteArrayLiteral("POST"), path, query, body ? QByteArray::fromStdString(body->dump()) : QByteArray());
}

Result<ServerAnswer, ServerRequestError> ServerRequest::put(const QString& path, const ServerQuery& query) const {
    return write(QByteArrayLiteral("PUT"), path, query, {});
}

Result<ServerAnswer, ServerRequestError> ServerRequest::remove(const QString& path, const ServerQuery& query) const {
    return write(QByteArrayLiteral("DELETE"), path, query, {});
}

Result<QByteArray, ServerRequestError> ServerRequest::fetchBytes(const QString& address) const {
    const bool full = address.startsWith(u"http://", Qt::CaseInsensitive) ||
                      address.startsWith(u"https://", Qt::CaseInsensitive);
    QUrl url;
    if (full) {
        url = QUrl(address, QUrl::StrictMode);
    } else {
        const QString path = address.startsWith(u'/') ? address : u'/' + address;
        // Joined as text and not through addressOf, so a "?" in the given address still begins its
        // query and does not become part of the path.
        url = QUrl(base_.toString(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    }
    const auto response = send(QByteArrayLiteral("GET"), url, {}, kServerBytesLimitBytes);
    if (!response) return tl::make_unexpected(response.error());
    return response->body;
}

Result<QUrl> validateServerUrl(const QString& address) {
    const QString text = address.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // The "://" test catches "myserver:8096", which parses as scheme "myserver" with path "8096"
    // and would otherwise get the message about http and https.
    if (!url.isValid() || url.scheme().isEmpty() || !text.contains(u"://"))
        return tl::make_unexpected(QStringLiteral(
            "Enter a full URL including http:// or https:// (for example http://192.168.1.50:8096)."));
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return tl::make_unexpected(QStringLiteral("Server URL must use http:// or https://"));
    if (url.host().isEmpty())
        return tl::make_unexpected(
            QStringLiteral("Server URL is missing a host — enter something like http://192.168.1.50:8096."));
    const QString host = url.host().toLower();
    if (host == u"169.254.169.254" || host == u"metadata.google.internal")
        return tl::make_unexpected(QStringLiteral("Cloud metadata endpoints are not allowed"));
    return url;
}

QString serverUrlKey(const QUrl& address) {
    return address.scheme().toLower() + u"://" + address.host().toLower() + u':' +
           QString::number(portOrDefault(address));
}

}  // namespace vlx::servers
