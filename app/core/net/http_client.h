#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

struct HttpHeader {
    QByteArray name;
    QByteArray value;
};

// Why a request produced no usable response. A response with any HTTP status
// (4xx and 5xx included) is not an error of the client.
enum class HttpErrorKind {
    none,
    invalidRequest,    // not an http(s) address, or an address the client cannot use
    blockedAddress,    // every address of the host was refused by the request's address filter
    connectTimeout,    // no connection within the connect limit
    sendTimeout,       // the request was not sent within the send limit
    receiveTimeout,    // the response did not arrive within the receive limit
    connection,        // refused, reset, name not resolved, closed without a reply
    tls,               // certificate rejected or secure connection failed
    tooLarge,          // the response body exceeded the request's maximum size
    redirectRefused,   // a redirect to another scheme or from https to http
    tooManyRedirects,  // more redirects than the request allows
    cancelled,         // the request's cancel flag was raised
    protocol,          // any other failure of the exchange
};

QString httpErrorKindName(HttpErrorKind kind);

// Whether a client hands an answer to its caller rather than raising it as a
// failure: a status below 500, the 4xx included; no status is no answer.
bool isAcceptedHttpStatus(std::optional<int> status);

// Time limits of one exchange. The send limit runs from the established
// connection until the request body is handed over; the receive limit from
// then until the whole response has arrived. Each redirect hop gets the same
// limits again.
// What the trust policy of a request saw of a certificate that the system
// does not trust for the host.
enum class TlsCertificateEvent {
    firstSeen,  // accepted with no pin to compare: the caller may pin it now
    changed,    // refused because it differs from the pin
};

// How one request judges an https server's certificate. A certificate that
// the system trusts for the host is always accepted. Any other one is refused
// unless `allowSelfSigned` is on; then it is judged by the SHA-256 of its DER
// bytes (64 lower-case hexadecimal digits): accepted when it equals
// `pinnedSha256`, or when there is no pin (reported as firstSeen), and refused
// when it differs from the pin (reported as changed). The judgement runs inside
// the TLS handshake, so nothing of the request, its headers included, reaches a
// server that fails it. `onEvent` runs on the calling thread during `send`.
struct TlsTrust {
    bool allowSelfSigned = false;
    QByteArray pinnedSha256;
    std::function<void(TlsCertificateEvent event, const QByteArray& fingerprint)> onEvent;
};

struct HttpTimeLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds send{15000};
    std::chrono::milliseconds receive{15000};
};

struct HttpRequest {
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;
    HttpTimeLimits limits;
    qint64 maxResponseBytes = 8 * 1024 * 1024;
    // Redirects are returned as responses unless this allows following them.
    // A followed redirect never leaves http(s), never goes from https to
    // http, and drops credentials (Authorization, Cookie) when it leaves the
    // original scheme, host and port.
    int maxRedirects = 0;
    // When set, every address the client is about to connect to is offered to
    // the filter first, in numeric form ("203.0.113.7", "2001:db8::1"); a
    // refused address is never connected to. Proxies from the environment are
    // not used for such requests.
    std::function<bool(const QString& numericAddress)> allowAddress;
    // Raised by another thread to abandon the exchange.
    const std::atomic_bool* cancel = nullptr;
    // When set, the whole exchange, redirects included, ends by then: the
    // phase it is in times out as if its own limit had run out, so a
    // receiveTimeout still says the request was sent. A request whose
    // deadline has passed already is not sent (connectTimeout).
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // How an https server's certificate is judged (see TlsTrust).
    TlsTrust trust;
    // Redirects that would leave the original host are refused.
    bool redirectsStayOnHost = false;

    // Streaming of a large body (model downloads). `onHead` gets the final
    // response's status and content length (-1 when it names none) before
    // any of its body; returning false ends the exchange there, reported as
    // cancelled. With `bodySink` that body goes to the sink as it arrives
    // instead of into the response, and `maxResponseBytes` does not apply to
    // it; returning false abandons the exchange (cancelled). Both run on the
    // calling thread during `send`.
    std::function<bool(int status, qint64 contentLength)> onHead;
    std::function<bool(QByteArrayView chunk)> bodySink;
    // With a sink: the longest wait for more of the body once the head has
    // arrived (then receiveTimeout); the whole-response receive limit does
    // not apply, so a large body may take as long as it keeps arriving.
    std::chrono::milliseconds stallLimit{0};
};

// Why a connection error (HttpErrorKind::connection) could not connect, where
// the system said so.
enum class HttpConnectionFailure {
    unspecified,      // reset, closed, or not known
    nameNotResolved,  // the host name has no address
    refused,          // the host answered that nothing listens on the port
    unreachable,      // no route to the host or its network, or its connect timed out
};

struct HttpResponse {
    int status = 0;  // 0 when no response was received
    QList<HttpHeader> headers;
    QByteArray body;
    QUrl finalUrl;
    HttpErrorKind error = HttpErrorKind::none;
    HttpConnectionFailure connectionFailure = HttpConnectionFailure::unspecified;
    // Safe to log: it names the address by scheme, host and port only, and
    // secrets are removed from the rest.
    QString errorText;

    bool succeeded() const { return error == HttpErrorKind::none; }
    // The value of the first header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray& name) const;
};

// The program's one HTTP client (libcurl). Blocking; every call is
// independent, so one instance can be used from any number of threads at once.
// Tokens and other header values are never logged.
class HttpClient {
public:
    HttpClient();
    HttpResponse send(const HttpRequest& request) const;
};

// One exchange with a host as the latency statistics see it: the host of the
// request's address, the final HTTP status (-1 when no response arrived) and
// how long the whole exchange took.
struct HttpExchange {
    QString host;
    int status = -1;
    qint64 elapsedMs = 0;
};
using HttpExchangeObserver = std::function<void(const HttpExchange&)>;

// Installs the one process-wide observer that every HttpClient reports each
// finished exchange to (none: nothing is reported). Exchanges that never left
// the program (an address the client refuses, a blocked address, one past
// its deadline) and cancelled ones are not reported. The observer runs on the thread that sent
// the request, after the response is complete, and must not block.
void setHttpExchangeObserver(HttpExchangeObserver observer);

}  // namespace vlx
