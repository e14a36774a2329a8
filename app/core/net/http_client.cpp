/*
 * Runs blocking HTTP exchanges on libcurl, one redirect hop at a time. A request is checked first,
 * then each hop drives its own curl handle; curl's callbacks record progress and response data in
 * a shared Hop, and the polling loop reads that same record to apply cancellation and the time
 * limit of the current phase. Redirects are judged and followed here rather than by curl, so that
 * scheme, host and credential rules apply at each step. Failures of either kind, curl's or the
 * program's own, end as one error kind with a redacted text. The process-wide observer is the only
 * mutable state that separate calls share, and a mutex guards it.
 */
#include "app/core/net/http_client.h"

#include "app/core/log.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace vlx {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

// These deleters let unique_ptr own curl's C handles, so each early return in runHop still frees
// them.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One request/response exchange with one server (one redirect hop).
struct Hop {
    // Not owned: it points at the caller's request, which outlives the hop because the exchange is
    // synchronous. The callbacks reach the limits, filter and sinks through it.
    const HttpRequest* request = nullptr;
    QByteArray method;
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;

    // Bytes of the body already copied to curl, and so the offset at which the next chunk starts.
    qint64 uploaded = 0;
    int status = 0;
    QList<HttpHeader> responseHeaders;
    QByteArray responseBody;
    // This flag and the next tell errorKindOf why a callback ended the transfer. Curl itself
    // reports just a failed write, which would not distinguish a size limit from a caller's
    // refusal.
    bool tooLarge = false;
    bool stoppedByCaller = false;
    bool headSeen = false;
    // Meaningful once headSeen is set; the stall limit is measured from here.
    SteadyTime lastDataAt;
    // Set when the address filter refused at least one address. A later address may still connect,
    // so it is read together with `connected`.
    bool blocked = false;
    bool connected = false;
    bool sent = false;
    HttpConnectionFailure connectionFailure = HttpConnectionFailure::unspecified;
    // Start of the connect phase. The two times after it hold a value only once `connected` and
    // `sent` are true, and overdue tests those flags before it uses them.
    SteadyTime startedAt;
    SteadyTime connectedAt;
    SteadyTime sentAt;
};

bool isHttpScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme().toLower() == u"https" ? 443 : 80; };
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isCredentialHeader(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "cookie" || lower == "proxy-authorization";
}

// Curl sends a header line as it is given, so a value such as "a\r\nX: b" would go out as two
// headers. The exchange refuses such a request before it connects.
bool hasLineBreak(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n');
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The response whose body the caller gets: not a redirect that will be followed.
bool isFinalResponse(const Hop& hop) {
    return !(isRedirectStatus(hop.status) && hop.request->maxRedirects > 0);
}

// The body of a redirect that is to be followed goes to the hop's own buffer even when a sink is
// set, so the sink never receives a redirect page ahead of the real content.
bool streamsBody(const Hop& hop) {
    return hop.request->bodySink && isFinalResponse(hop);
}

// The end of a header block: the head of the final response is handed over.
bool onHeaderEnd(Hop& hop) {
    // Interim 1xx blocks and redirects about to be followed pass by without a call to onHead, and
    // the stall clock does not start for them.
    if (hop.status < 200 || !isFinalResponse(hop)) return true;
    hop.headSeen = true;
    // The stall clock starts with the head; otherwise the first wait for body data would be
    // measured from an unset time.
    hop.lastDataAt = std::chrono::steady_clock::now();
    if (!hop.request->onHead) return true;
    bool known = false;
    qint64 length = -1;
    for (const HttpHeader& header : hop.responseHeaders) {
        if (header.name.compare("content-length", Qt::CaseInsensitive) == 0) length = header.value.toLongLong(&known);
    }
    // A length that is not a number converts to 0, so `known` is what separates it from a real
    // "Content-Length: 0"; the caller then gets -1.
    if (hop.request->onHead(hop.status, known ? length : -1)) return true;
    hop.stoppedByCaller = true;
    return false;
}

// Curl calls this once per complete header line, the blank line that closes a block included. Any
// return value other than the line's length makes curl abort the transfer, which is how 0 is used
// here.
size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    if (line.isEmpty()) return onHeaderEnd(*hop) ? length : 0;
    if (line.startsWith("HTTP/")) {
        // A new status line (after "100 Continue" or an interim response) starts a new header block.
        hop->responseHeaders.clear();
        // "HTTP/1.1 200 OK" and "HTTP/2 200" both give 200 from the second word; a status line
        // without one gives 0.
        const QList<QByteArray> parts = line.split(' ');
        hop->status = parts.size() > 1 ? parts.at(1).toInt() : 0;
        return length;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return length;
    HttpHeader header{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
    // An announced size over the limit ends the exchange before any body is read. A missing or
    // unreadable length counts as 0 and passes, which leaves the check to onBodyData.
    if (!streamsBody(*hop) && header.name.compare("content-length", Qt::CaseInsensitive) == 0 &&
        header.value.toLongLong() > hop->request->maxResponseBytes) {
        hop->tooLarge = true;
        return 0;  // aborts the transfer
    }
    hop->responseHeaders.append(std::move(header));
    return length;
}

// Receives the body after curl has undone any compression, so the size limit counts decoded bytes.
// With the default limit of 8388608, a response announced as 1000000 bytes passes the header check
// but is stopped here once it unpacks beyond the limit.
size_t onBodyData(char* data, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const size_t length = size * count;
    if (streamsBody(*hop)) {
        hop->lastDataAt = std::chrono::steady_clock::now();
        if (hop->request->bodySink(QByteArrayView(data, static_cast<qsizetype>(length)))) return length;
        hop->stoppedByCaller = true;
        return 0;
    }
    // Tested before appending, so the buffer never grows past the limit; a body of exactly the
    // limit is accepted.
    if (hop->responseBody.size() + static_cast<qint64>(length) > hop->request->maxResponseBytes) {
        hop->tooLarge = true;
        return 0;
    }
    hop->responseBody.append(data, static_cast<qsizetype>(length));
    return length;
}

// Hands curl the next part of the body. For 100000 bytes and a buffer of 65536, the calls copy
// 65536 and then 34464; the second marks the request as sent and starts the receive limit. Once
// nothing is left it returns 0, which curl takes as the end of the data.
size_t onUploadData(char* buffer, size_t size, size_t count, void* user) {
    auto* hop = static_cast<Hop*>(user);
    const qint64 left = hop->body.size() - hop->uploaded;
    const qint64 chunk = std::min<qint64>(left, static_cast<qint64>(size * count));
    std::copy_n(hop->body.constData() + hop->uploaded, chunk, buffer);
    hop->uploaded += chunk;
    if (hop->uploaded >= hop->body.size() && !hop->sent) {
        hop->sent = true;
        hop->sentAt = std::chrono::steady_clock::now();
    }
    return static_cast<size_t>(chunk);
}

// Curl calls this when the connection is ready, the TLS handshake included, and just before it
// sends the request. The connect limit therefore covers name lookup and handshake as well.
int onConnected(void* user, char*, char*, int, int) {
    auto* hop = static_cast<Hop*>(user);
    hop->connected = true;
    hop->connectedAt = std::chrono::steady_clock::now();
    // With no body there is no upload to complete the send phase, so it ends here and the receive
    // limit starts at once.
    if (hop->body.isEmpty()) {
        hop->sent = true;
        hop->sentAt = hop->connectedAt;
    }
    return CURL_PREREQFUNC_OK;
}

// The bytes are copied into a structure of the right type rather than read through a cast pointer,
// which avoids alignment and aliasing trouble. A family other than IPv4 or IPv6 gives an empty
// string, and the filter is asked about that.
QString numericAddress(const curl_sockaddr& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, &address.addr, sizeof v4);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    } else if (address.family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &address.addr, sizeof v6);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return QString::fromLatin1(text);
}

// Curl calls this for each address it tries, after name lookup, so the filter judges the very
// address that would be connected to and not just the name. A refusal fails this one attempt, and
// curl can go on to the host's next address.
curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* hop = static_cast<Hop*>(user);
    if (hop->request->allowAddress && !hop->request->allowAddress(numericAddress(*address))) {
        hop->blocked = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

// The SHA-256 of a certificate's DER bytes as lower-case hex, or empty.
QByteArray certificateFingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
}

// Judges the certificate chain of a request under its trust policy during the
// handshake: the system's verdict, with the host name checked here (curl's own
// name check is off for such requests), or else the policy's verdict on the
// server's own certificate.
int verifyUnderTrustPolicy(X509_STORE_CTX* store, void* user) {
    const auto* hop = static_cast<const Hop*>(user);
    const TlsTrust& trust = hop->request->trust;
    const QByteArray host = hop->url.host(QUrl::FullyEncoded).toLatin1();
    in_addr v4{};
    in6_addr v6{};
    const bool numeric =
        inet_pton(AF_INET, host.constData(), &v4) == 1 || inet_pton(AF_INET6, host.constData(), &v6) == 1;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
    const int named = numeric ? X509_VERIFY_PARAM_set1_ip_asc(param, host.constData())
                              : X509_VERIFY_PARAM_set1_host(param, host.constData(), static_cast<size_t>(host.size()));
    // The expected name must be set before the chain is verified, since that call checks both. The
    // system's verdict comes before the pin: a server that moves to a certificate the system
    // trusts is accepted, without an event, even though it no longer matches the pin.
    if (named == 1 && X509_verify_cert(store) == 1) return 1;

    const QByteArray fingerprint = certificateFingerprint(X509_STORE_CTX_get0_cert(store));
    if (fingerprint.isEmpty()) return 0;
    // The fingerprint is in lower-case hex, so a pin stored in upper case is folded before
    // comparing.
    const QByteArray pin = trust.pinnedSha256.toLower();
    if (pin.isEmpty() || fingerprint == pin) {
        // The failed system check left its error in the store, and OpenSSL would go on reporting
        // it as the connection's verify result. It is cleared so that the acceptance holds after
        // the handshake too.
        X509_STORE_CTX_set_error(store, X509_V_OK);
        if (pin.isEmpty() && trust.onEvent) trust.onEvent(TlsCertificateEvent::firstSeen, fingerprint);
        return 1;
    }
    if (trust.onEvent) trust.onEvent(TlsCertificateEvent::changed, fingerprint);
    return 0;
}

// Runs while curl prepares the TLS context, before the handshake. `user` is the Hop, passed on so
// that the verify callback can find the trust policy and the host.
CURLcode onSslContext(CURL*, void* context, void* user) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), &verifyUnderTrustPolicy, user);
    return CURLE_OK;
}

// The hop's flags are read before curl's code because an abort from a callback reaches curl as a
// general write or connect error. A refused address, for example, arrives as CURLE_COULDNT_CONNECT
// and would otherwise read as a plain connection failure.
HttpErrorKind errorKindOf(CURLcode code, const Hop& hop) {
    if (hop.stoppedByCaller) return HttpErrorKind::cancelled;
    if (hop.tooLarge) return HttpErrorKind::tooLarge;
    // A host with one refused address and one that connected is not blocked; whatever goes wrong
    // afterwards is judged by curl's code.
    if (hop.blocked && !hop.connected) return HttpErrorKind::blockedAddress;
    switch (code) {
        case CURLE_OK:
            return HttpErrorKind::none;
        case CURLE_OPERATION_TIMEDOUT:
            // Curl has one code for all time-outs, so the phase the hop had reached decides which
            // limit is named.
            if (!hop.connected) return HttpErrorKind::connectTimeout;
            return hop.sent ? HttpErrorKind::receiveTimeout : HttpErrorKind::sendTimeout;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpErrorKind::invalidRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return HttpErrorKind::connection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpErrorKind::tls;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpErrorKind::cancelled;
        default:
            return HttpErrorKind::protocol;
    }
}

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The final return covers values outside the enumeration.
QString describe(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::none:
            return {};
        case HttpErrorKind::invalidRequest:
            return QStringLiteral("The address cannot be requested");
        case HttpErrorKind::blockedAddress:
            return QStringLiteral("The host's address is not allowed for this request");
        case HttpErrorKind::connectTimeout:
            return QStringLiteral("No connection within the time limit");
        case HttpErrorKind::sendTimeout:
            return QStringLiteral("The request could not be sent within the time limit");
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("No complete answer within the time limit");
        case HttpErrorKind::connection:
            return QStringLiteral("The connection failed");
        case HttpErrorKind::tls:
            return QStringLiteral("The secure connection failed");
        case HttpErrorKind::tooLarge:
            return QStringLiteral("The answer is larger than allowed");
        case HttpErrorKind::redirectRefused:
            return QStringLiteral("A redirect to an unsafe address was refused");
        case HttpErrorKind::tooManyRedirects:
            return QStringLiteral("Too many redirects");
        case HttpErrorKind::cancelled:
            return QStringLiteral("The request was cancelled");
        case HttpErrorKind::protocol:
            return QStringLiteral("The exchange failed");
    }
    return {};
}

// Sets the error and its text and leaves the other fields alone, so a caller can store the status
// and headers first. Redaction runs over the finished text because the detail comes from curl and
// may quote parts of the request.
void fail(HttpResponse& response, HttpErrorKind kind, const QUrl& url, const QString& detail = {}) {
    response.error = kind;
    QString text = describe(kind) + u" (" + log::addressForLog(url) + u')';
    if (!detail.isEmpty()) text += u": " + detail;
    response.errorText = log::redactSecrets(text);
}

// Checks the phase limits of a running hop; gives the time-out kind when one ran out.
HttpErrorKind overdue(const Hop& hop, SteadyTime now) {
    const HttpTimeLimits& limits = hop.request->limits;
    // The overall deadline is tested first and reported as the time-out of the current phase, so
    // the caller can still tell whether the request had been sent.
    if (hop.request->deadline && now >= *hop.request->deadline) {
        if (!hop.connected) return HttpErrorKind::connectTimeout;
        return hop.sent ? HttpErrorKind::receiveTimeout : HttpErrorKind::sendTimeout;
    }
    // Each phase is measured from its own start. With the default limits, a hop that connects
    // after 2 s and finishes sending at 3 s may wait for its answer until 18 s.
    if (!hop.connected)
        return now - hop.startedAt > limits.connect ? HttpErrorKind::connectTimeout : HttpErrorKind::none;
    if (!hop.sent) return now - hop.connectedAt > limits.send ? HttpErrorKind::sendTimeout : HttpErrorKind::none;
    // Once the final head has arrived, a set stall limit replaces the receive limit. Until then
    // the receive limit still bounds the wait for the head.
    if (hop.request->stallLimit.count() > 0 && hop.headSeen) {
        return now - hop.lastDataAt > hop.request->stallLimit ? HttpErrorKind::receiveTimeout : HttpErrorKind::none;
    }
    return now - hop.sentAt > limits.receive ? HttpErrorKind::receiveTimeout : HttpErrorKind::none;
}

void configureMethod(CURL* easy, Hop& hop) {
    const QByteArray method = hop.method.toUpper();
    if (method == "GET" && hop.body.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    // NOBODY also tells curl not to wait for a body, which a HEAD response never carries even if
    // it announces a length.
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    // Only the size is set, not the data, so curl fetches the body through onUploadData. That
    // callback is what records when sending has finished, which the send and receive limits depend
    // on.
    if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
    } else if (!hop.body.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
    }
    // UPLOAD alone would send PUT, so the verb is set by name here: a PATCH with a body uploads as
    // PATCH, and a DELETE without one just changes the verb. Curl copies the string, so the local
    // variable may go out of scope.
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &onUploadData);
    curl_easy_setopt(easy, CURLOPT_READDATA, &hop);
}

// Runs one hop to its end. Gives the error kind and fills the hop's response
// fields; `redirectTo` receives the absolute target of a redirect response.
HttpErrorKind runHop(Hop& hop, QUrl& redirectTo, QString& detail) {
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return HttpErrorKind::protocol;

    // Curl keeps a pointer to this list rather than a copy, so the list has to live until the
    // transfer is over.
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    const auto addHeader = [&](const QByteArray& line) {
        // The old head is released before appending because curl returns the head of the same
        // list. If the pointer still owned it, reset would free the nodes it had just taken over.
        headerList.reset(curl_slist_append(headerList.release(), line.constData()));
    };
    for (const HttpHeader& header : hop.headers) addHeader(header.name + ": " + header.value);
    // An empty Expect header switches off curl's own "Expect: 100-continue", which would hold back
    // a larger body while waiting for an interim response.
    addHeader("Expect:");

    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = hop.url.toEncoded();
    const HttpTimeLimits& limits = hop.request->limits;
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Curl must not follow redirects itself, or the checks in exchange would be bypassed. With
    // following off, it still reports the target through CURLINFO_REDIRECT_URL.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which is needed when several threads send
    // at once.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The empty string offers every compression this curl build supports and has curl decode the
    // response. Content-Length then counts the compressed bytes, not those the body callback sees.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    // A streamed body has no overall limit, only the stall limit between its parts.
    const bool streamed = hop.request->bodySink && hop.request->stallLimit.count() > 0;
    // The sum backs up the separate phase limits: 10 s + 15 s + 15 s gives 40 s by default. A
    // value of 0 means no overall limit to curl.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     streamed ? 0L : static_cast<long>((limits.connect + limits.send + limits.receive).count()));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &hop);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBodyData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &hop);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &hop);
    // An empty proxy overrides the proxy environment variables. Through a proxy, the filter would
    // be shown the proxy's address instead of the host's.
    if (hop.request->allowAddress) curl_easy_setopt(e, CURLOPT_PROXY, "");
    if (hop.request->trust.allowSelfSigned && hop.url.scheme().toLower() == u"https") {
        // A policy the TLS layer cannot honour refuses the request rather than trust less or more.
        if (curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &onSslContext) != CURLE_OK) return HttpErrorKind::tls;
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &hop);
        // Peer verification keeps its default of on. It has to, because without it OpenSSL carries
        // on with the handshake whatever the verify callback returns.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    configureMethod(e, hop);

    curl_multi_add_handle(multi.get(), e);
    // Taken before the first perform call, so name lookup counts towards the connect limit.
    hop.startedAt = std::chrono::steady_clock::now();
    HttpErrorKind stoppedBy = HttpErrorKind::none;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            stoppedBy = HttpErrorKind::protocol;
            break;
        }
        // Tested before the cancel flag and the limits, so an exchange that has just completed is
        // not reported as cancelled or late.
        if (running == 0) break;
        if (hop.request->cancel && hop.request->cancel->load()) {
            stoppedBy = HttpErrorKind::cancelled;
            break;
        }
        stoppedBy = overdue(hop, std::chrono::steady_clock::now());
        if (stoppedBy != HttpErrorKind::none) break;
        // Returns early when a socket has activity and otherwise after 50 ms, which bounds how
        // long a raised cancel flag or an expired limit goes unnoticed while the connection is
        // idle.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    }

    // Stays CURLE_OK when the loop stopped the transfer itself. No curl text is then added to the
    // error, since the kind already says what happened.
    CURLcode result = CURLE_OK;
    if (stoppedBy == HttpErrorKind::none) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE) result = message->data.result;
        }
    }
    const HttpErrorKind kind = stoppedBy != HttpErrorKind::none ? stoppedBy : errorKindOf(result, hop);
    if (kind == HttpErrorKind::none) {
        char* location = nullptr;
        if (curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            redirectTo = QUrl::fromEncoded(QByteArray(location));
    } else if (result != CURLE_OK) {
        // The buffer holds the specific message, such as the host that failed; the generic text
        // for the code is the fallback when curl left it empty.
        detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        long osError = 0;
        if (result == CURLE_COULDNT_RESOLVE_HOST) {
            hop.connectionFailure = HttpConnectionFailure::nameNotResolved;
        } else if (result == CURLE_COULDNT_CONNECT && curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &osError) == CURLE_OK) {
            // Only these system errors narrow the cause down; any other value leaves it
            // unspecified.
            if (osError == ECONNREFUSED) {
                hop.connectionFailure = HttpConnectionFailure::refused;
            } else if (osError == ENETUNREACH || osError == EHOSTUNREACH || osError == ETIMEDOUT) {
                hop.connectionFailure = HttpConnectionFailure::unreachable;
            }
        }
    }
    // The handle has to leave the multi handle before either is cleaned up, and the owners free
    // both on return.
    curl_multi_remove_handle(multi.get(), e);
    return kind;
}

bool isRedirect(int status) {
    return isRedirectStatus(status);
}

}  // namespace

// 404 gives true; 500, 0 and an absent status give false.
bool isAcceptedHttpStatus(std::optional<int> status) {
    return status && *status > 0 && *status < 500;
}

QString httpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::none:
            return QStringLiteral("none");
        case HttpErrorKind::invalidRequest:
            return QStringLiteral("invalidRequest");
        case HttpErrorKind::blockedAddress:
            return QStringLiteral("blockedAddress");
        case HttpErrorKind::connectTimeout:
            return QStringLiteral("connectTimeout");
        case HttpErrorKind::sendTimeout:
            return QStringLiteral("sendTimeout");
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("receiveTimeout");
        case HttpErrorKind::connection:
            return QStringLiteral("connection");
        case HttpErrorKind::tls:
            return QStringLiteral("tls");
        case HttpErrorKind::tooLarge:
            return QStringLiteral("tooLarge");
        case HttpErrorKind::redirectRefused:
            return QStringLiteral("redirectRefused");
        case HttpErrorKind::tooManyRedirects:
            return QStringLiteral("tooManyRedirects");
        case HttpErrorKind::cancelled:
            return QStringLiteral("cancelled");
        case HttpErrorKind::protocol:
            return QStringLiteral("protocol");
    }
    return {};
}

// A header that is missing and one with an empty value both give an empty result; search `headers`
// directly where the difference matters.
QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const HttpHeader& h : headers) {
        if (h.name.compare(name, Qt::CaseInsensitive) == 0) return h.value;
    }
    return {};
}

// Curl's global setup has to precede any handle and must run once per process. call_once makes
// threads that construct clients at the same time wait until it is complete.
HttpClient::HttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

std::mutex observerMutex;
std::shared_ptr<const HttpExchangeObserver> exchangeObserver;

// Copies the pointer under the lock and lets the caller use it outside. The observer can then run
// without blocking other threads, and it stays alive even if it is replaced during the call.
std::shared_ptr<const HttpExchangeObserver> currentObserver() {
    const std::lock_guard lock(observerMutex);
    return exchangeObserver;
}

// An exchange that the caller ended by returning false from onHead or bodySink also counts as
// cancelled, so it is left out too.
bool reachedTheNetwork(HttpErrorKind kind) {
    return kind != HttpErrorKind::invalidRequest && kind != HttpErrorKind::blockedAddress &&
           kind != HttpErrorKind::cancelled;
}

HttpResponse exchange(const HttpRequest& request);

}  // namespace

void setHttpExchangeObserver(HttpExchangeObserver observer) {
    // An empty function becomes a null pointer, which send reads as no observer. An exchange
    // already running still reports to the observer it picked up at its start.
    auto installed = observer ? std::make_shared<const HttpExchangeObserver>(std::move(observer)) : nullptr;
    const std::lock_guard lock(observerMutex);
    exchangeObserver = std::move(installed);
}

HttpResponse HttpClient::send(const HttpRequest& request) const {
    if (request.deadline && std::chrono::steady_clock::now() >= *request.deadline) {
        HttpResponse late;
        late.finalUrl = request.url;
        fail(late, HttpErrorKind::connectTimeout, request.url, QStringLiteral("no time was left to send it"));
        return late;
    }
    // Fetched before the exchange, so one call uses the same observer throughout, and the clock is
    // not read when there is none.
    const auto observer = currentObserver();
    if (!observer) return exchange(request);
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response = exchange(request);
    const QString host = request.url.host();
    if (!host.isEmpty() && reachedTheNetwork(response.error)) {
        // The time covers all redirect hops, while the host is that of the original address, even
        // if another host gave the final answer.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        (*observer)(HttpExchange{host, response.status > 0 ? response.status : -1, elapsed.count()});
    }
    return response;
}

namespace {

HttpResponse exchange(const HttpRequest& request) {
    HttpResponse response;
    response.finalUrl = request.url;
    if (!request.url.isValid() || !isHttpScheme(request.url) || request.url.host().isEmpty()) {
        fail(response, HttpErrorKind::invalidRequest, request.url, QStringLiteral("only http and https are allowed"));
        return response;
    }
    for (const HttpHeader& header : request.headers) {
        if (hasLineBreak(header.name) || hasLineBreak(header.value) || header.name.isEmpty()) {
            fail(response, HttpErrorKind::invalidRequest, request.url, QStringLiteral("malformed header"));
            return response;
        }
    }

    Hop hop;
    hop.request = &request;
    hop.method = request.method;
    hop.url = request.url;
    hop.headers = request.headers;
    hop.body = request.body;
    // The loop ends only by returning. With maxRedirects at 2, hops 0, 1 and 2 may run; a redirect
    // answered by hop 2 finds the count at 2 and fails, so at most three requests are sent.
    for (int redirects = 0;; ++redirects) {
        QUrl redirectTo;
        QString detail;
        const HttpErrorKind kind = runHop(hop, redirectTo, detail);
        response.finalUrl = hop.url;
        if (kind != HttpErrorKind::none) {
            // Status and headers that arrived before the failure are kept, so an answer that was
            // too large can still show status 200. The partial body is not passed on.
            response.status = hop.status;
            response.headers = hop.responseHeaders;
            response.connectionFailure = hop.connectionFailure;
            fail(response, kind, hop.url, detail);
            return response;
        }
        // A redirect status without a usable target is handed back as an ordinary response, as is
        // any redirect when following is off.
        if (!isRedirect(hop.status) || !redirectTo.isValid() || request.maxRedirects <= 0) {
            response.status = hop.status;
            response.headers = hop.responseHeaders;
            response.body = hop.responseBody;
            return response;
        }
        if (redirects >= request.maxRedirects) {
            fail(response, HttpErrorKind::tooManyRedirects, hop.url);
            return response;
        }
        const bool downgrade = hop.url.scheme().toLower() == u"https" && redirectTo.scheme().toLower() != u"https";
        const bool leavesHost =
            request.redirectsStayOnHost && redirectTo.host().toLower() != request.url.host().toLower();
        if (!isHttpScheme(redirectTo) || downgrade || leavesHost) {
            fail(response, HttpErrorKind::redirectRefused, redirectTo);
            return response;
        }
        // Starting from a fresh Hop resets the flags, times, upload offset and response data, so
        // that nothing from the redirect's own answer leaks into the next one. The same request
        // pointer means that the address filter, trust policy and limits apply again.
        Hop next;
        next.request = &request;
        next.url = redirectTo;
        next.method = hop.method;
        next.body = hop.body;
        next.headers = hop.headers;
        // A POST answered by 302 continues as GET without its body, and its Content-Type goes too
        // because it would describe nothing. A PUT answered by 302, or any method answered by 307
        // or 308, is repeated unchanged.
        if (hop.status == 303 || ((hop.status == 301 || hop.status == 302) && hop.method.toUpper() == "POST")) {
            next.method = QByteArrayLiteral("GET");
            next.body.clear();
            next.headers.removeIf(
                [](const HttpHeader& h) { return h.name.compare("content-type", Qt::CaseInsensitive) == 0; });
        }
        // The headers are copied from hop to hop, so credentials once dropped stay dropped: going
        // from host a to b and back to a, the third request carries none.
        if (!sameOrigin(request.url, redirectTo))
            next.headers.removeIf([](const HttpHeader& h) { return isCredentialHeader(h.name); });
        hop = std::move(next);
    }
}

}  // namespace

}  // namespace vlx
