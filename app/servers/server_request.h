#pragma once

#include "app/core/json.h"
#include "app/core/net/http_client.h"
#include "app/base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <optional>

namespace vlx::servers {

// Why a server request gave no usable answer.
enum class ServerRequestErrorKind {
    transport,  // no answer: refused, unreachable, TLS refused, time-out (see `http`)
    status,     // an answer whose status is not 200-299 (see `status` and `body`)
    format,     // an answer of a form or shape the reader does not accept
    authRejected,  // the server said in its answer that the token or API key is wrong (see `detail`)
};

struct ServerRequestError {
    ServerRequestErrorKind kind = ServerRequestErrorKind::transport;
    HttpErrorKind http = HttpErrorKind::none;
    int status = 0;
    QByteArray body;  // the answer's body for a status error, at most 4 KiB
    // Safe to log and show: addresses by scheme, host and port only, no token.
    QString detail;
    HttpConnectionFailure connection = HttpConnectionFailure::unspecified;
};

// A format error: an answer of a form or shape the reader does not accept.
ServerRequestError serverFormatError(const QString& detail);

// The error as a small JSON object for a log line: {"error", "status",
// "body", "message"} for an answer or transport failure, {"error"} for a
// form error. It holds no token.
Json describeRequestError(const ServerRequestError& error);

// The certificate options of a saved server, handed to every request it makes.
struct ServerCertificateOptions {
    bool allowSelfSigned = false;
    std::optional<QString> pinnedSha256;
    std::function<void(TlsCertificateEvent event, const QByteArray& fingerprint)> onEvent;
};

// A decoded answer: JSON when the server said it sent JSON, else nothing.
struct ServerAnswer {
    int status = 0;
    std::optional<Json> json;
};

using ServerQuery = std::map<QString, QString>;

// The largest answer of a server read as JSON, on every path that reads one
// (this one and `item_reads/`): a document is parsed whole and its tree takes
// many times its size in memory, and the HTTP client stops receiving past the
// limit. One page of a listing, or a show's episodes, stays far below it.
inline constexpr qint64 kServerJsonAnswerLimitBytes = 8 * 1024 * 1024;

// The request path every server connection shares: a base address (one
// trailing "/" removed), the server type's default headers, query items from a
// map (each value encoded whole), JSON bodies, 10 s to connect and 30 s to
// receive, answers up to `kServerJsonAnswerLimitBytes` (raw bytes up to
// 64 MiB; a larger one fails as a transport error of kind `tooLarge`), no
// redirects followed and no retry. The headers that carry the
// token go only to the base address's own scheme, host and port, so a full
// address elsewhere (a picture on another host) is asked for without them.
// Blocking; call it from worker threads.
class ServerRequest {
public:
    ServerRequest(const QString& baseAddress, QList<HttpHeader> defaultHeaders, QList<QByteArray> tokenHeaderNames,
                  ServerCertificateOptions certificate);

    const QUrl& baseAddress() const { return base_; }

    // GET or POST `path` (below the base address, segments already encoded).
    Result<ServerAnswer, ServerRequestError> get(const QString& path, const ServerQuery& query = {}) const;
    Result<ServerAnswer, ServerRequestError> post(const QString& path, const ServerQuery& query = {},
                                                  const std::optional<Json>& body = std::nullopt) const;
    // PUT without a body (Plex's match write).
    Result<ServerAnswer, ServerRequestError> put(const QString& path, const ServerQuery& query = {}) const;
    // DELETE without a body (the entries of a playlist).
    Result<ServerAnswer, ServerRequestError> remove(const QString& path, const ServerQuery& query = {}) const;
    // The raw body at an address: a full "http://" or "https://" address as
    // it stands, any other text as a path below the base address.
    Result<QByteArray, ServerRequestError> fetchBytes(const QString& address) const;

    // The full address of a path below the base address.
    QUrl addressOf(const QString& path, const ServerQuery& query = {}) const;

private:
    // A write whose answer is decoded when it is JSON and readable.
    Result<ServerAnswer, ServerRequestError> write(const QByteArray& method, const QString& path,
                                                   const ServerQuery& query, const QByteArray& body) const;
    Result<HttpResponse, ServerRequestError> send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                                  qint64 maxAnswerBytes) const;

    QUrl base_;
    QList<HttpHeader> headers_;
    QList<QByteArray> tokenHeaderNames_;
    ServerCertificateOptions certificate_;
    HttpClient http_;
};

// While a scope stands, every request the calling thread makes through a
// ServerRequest also ends by the scope's deadline (see HttpRequest::deadline),
// so an operation of several requests, such as setting a match, is bounded as
// a whole. Nested scopes keep the earlier deadline.
class ServerDeadlineScope {
public:
    explicit ServerDeadlineScope(std::chrono::steady_clock::time_point deadline);
    ~ServerDeadlineScope();
    ServerDeadlineScope(const ServerDeadlineScope&) = delete;
    ServerDeadlineScope& operator=(const ServerDeadlineScope&) = delete;

private:
    std::optional<std::chrono::steady_clock::time_point> outer_;
};

// Whether a request failed because its time ran out (a limit or a deadline).
bool isServerTimeout(const ServerRequestError& error);

// The address a server may be saved with, trimmed and parsed: "http://" or
// "https://" with a host that is not a cloud metadata endpoint. Gives the
// message for the user when it is refused.
Result<QUrl> validateServerUrl(const QString& address);
// "<scheme>://<host>:<port>", scheme and host in lower case, the port 443 for
// https and 80 otherwise when the address has none: the key under which two
// addresses name the same server.
QString serverUrlKey(const QUrl& address);

}  // namespace vlx::servers
