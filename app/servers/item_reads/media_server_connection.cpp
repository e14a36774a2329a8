#include "app/servers/item_reads/media_server_connection.h"

#include "app/core/log.h"
#include "app/core/secure_storage.h"
#include "app/core/untrusted_json.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/item_reads/media_server_apis.h"
#include "app/servers/server_request.h"

#include <algorithm>

namespace vlx {
namespace {

using namespace std::chrono_literals;

QByteArray encodedQuery(const QList<std::pair<QString, QString>>& items) {
    QByteArray query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty()) query += '&';
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return query;
}

// The url's query with every item of the keys given replaced by the items
// given; the url's other items stay as they were encoded.
void replaceQueryItems(QUrl& url, const QList<std::pair<QString, QString>>& items) {
    if (items.isEmpty()) return;
    QByteArrayList kept;
    for (const QByteArray& item : url.query(QUrl::FullyEncoded).toLatin1().split('&')) {
        const QString key = QUrl::fromPercentEncoding(item.left(item.indexOf('=')));
        const bool replaced =
            std::any_of(items.begin(), items.end(), [&](const auto& entry) { return entry.first == key; });
        if (!item.isEmpty() && !replaced) kept.append(item);
    }
    kept.append(encodedQuery(items));
    url.setQuery(QString::fromLatin1(kept.join('&')), QUrl::TolerantMode);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == u"https" ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// The server's address with nothing after its path and no "/" at the end of
// it, not even a lone one (QUrl keeps that), so that the paths of the
// interface can follow it.
QUrl withoutTrailingSlashes(const QUrl& address) {
    QUrl base = address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/')) path.chop(1);
    base.setPath(path, QUrl::TolerantMode);
    return base;
}

QString withoutDoubleQuotes(QString text) {
    return text.remove(u'"');
}

}  // namespace

ServerTokenPlacement tokenPlacementFor(const QString& serverType, const QString& token) {
    if (serverType == u"plex") return {{{QByteArrayLiteral("X-Plex-Token"), token.toUtf8()}}, {}};
    if (serverType == u"jellyfin" || serverType == u"emby") {
        return {
            {{QByteArrayLiteral("Authorization"), "MediaBrowser Token=\"" + withoutDoubleQuotes(token).toUtf8() + '"'},
             {QByteArrayLiteral("X-Emby-Token"), token.toUtf8()}},
            {}};
    }
    if (serverType == u"tautulli") return {{}, {{QStringLiteral("apikey"), token}}};
    return {};
}

MediaServerConnection::MediaServerConnection(QString type, const QUrl& address, const QString& token,
                                             const ServerCertificateSettings& certificate, const HttpClient& http)
    : type_(std::move(type)),
      address_(withoutTrailingSlashes(address)),
      placement_(tokenPlacementFor(type_, token)),
      http_(http) {
    // A pin counts only where the user allowed certificates that no authority signed.
    if (certificate.allowSelfSigned && certificate.pinnedSha256 && isStoredFingerprint(*certificate.pinnedSha256))
        pin_ = certificate.pinnedSha256->toLatin1();
}

QString MediaServerConnection::describe() const {
    return type_ + u' ' + log::addressForLog(address_);
}

HttpResponse MediaServerConnection::get(QUrl url, QList<HttpHeader> headers, qint64 maxBytes,
                                        const std::atomic_bool* cancel) const {
    replaceQueryItems(url, placement_.query);
    HttpRequest request;
    request.url = url;
    request.headers = placement_.headers + headers;
    request.limits = HttpTimeLimits{10s, 15s, 30s};
    request.maxResponseBytes = maxBytes;
    request.cancel = cancel;
    // Only the pinned certificate: one that no pin names is not trusted on first sight here.
    request.trust.allowSelfSigned = !pin_.isEmpty();
    request.trust.pinnedSha256 = pin_;
    return http_.send(request);
}

ServerReply<QByteArray> MediaServerConnection::fetchBytes(const QString& address, qint64 maxBytes,
                                                          const std::atomic_bool* cancel) const {
    QUrl url(address);
    if (url.isRelative()) {
        url = QUrl(address_.toString(QUrl::FullyEncoded) + (address.startsWith(u'/') ? u"" : u"/") + address,
                   QUrl::TolerantMode);
    } else if (!sameOrigin(url, address_)) {
        return tl::make_unexpected(u"address not on this server (" + log::addressForLog(url) + u')');
    }
    const HttpResponse response = get(url, {}, maxBytes, cancel);
    if (!response.succeeded())
        return tl::make_unexpected(httpErrorKindName(response.error) + u" (" + log::addressForLog(url) + u')');
    if (response.status != 200)
        return tl::make_unexpected(QStringLiteral("HTTP %1 (%2)").arg(response.status).arg(log::addressForLog(url)));
    return response.body;
}

ServerReply<std::vector<MediaServerLibrary>> MediaServerConnection::getLibraries() const {
    return tl::make_unexpected(describe() + u" keeps no library listing this program reads");
}

ServerReply<void> MediaServerConnection::getLibraryItems(const QString&, const ServerLibraryPageSink&) const {
    return tl::make_unexpected(describe() + u" keeps no library listing this program reads");
}

ServerReply<Json> MediaServerConnection::getJson(const QString& path, const QueryItems& query) const {
    QUrl url = address_;
    url.setPath(address_.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    url.setQuery(QString::fromLatin1(encodedQuery(query)), QUrl::TolerantMode);
    const HttpResponse response = get(url, {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}},
                                      servers::kServerJsonAnswerLimitBytes, nullptr);
    if (!response.succeeded())
        return tl::make_unexpected(httpErrorKindName(response.error) + u" (" + log::addressForLog(url) + u')');
    if (response.status < 200 || response.status > 299)
        return tl::make_unexpected(QStringLiteral("HTTP %1 (%2)").arg(response.status).arg(log::addressForLog(url)));
    Json document = parseUntrustedJson<Json>(response.body);
    if (document.is_discarded()) return tl::make_unexpected(u"unreadable answer (" + log::addressForLog(url) + u')');
    return document;
}

QString encodedPathSegment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isMediaServerType(const QString& type) {
    return type == u"plex" || type == u"jellyfin" || type == u"emby" || type == u"tautulli";
}

std::unique_ptr<MediaServerConnection> createServerConnection(const QString& type, const QString& url,
                                                              const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http) {
    const QUrl address(url);
    if (type == u"plex") return makePlexConnection(address, token, certificate, http);
    if (type == u"jellyfin")
        return makeJellyfinConnection(JellyfinDialect::jellyfin, address, token, certificate, http);
    if (type == u"emby") return makeJellyfinConnection(JellyfinDialect::emby, address, token, certificate, http);
    if (type == u"tautulli") return makeTautulliConnection(address, token, certificate, http);
    return nullptr;
}

SecretReader secureStoreReader(std::shared_ptr<VlxSecureStorage> store) {
    return [store = std::move(store)](const QString& key) -> Result<std::optional<QString>> {
        auto read = store->readSecret(key);
        if (!read) return tl::unexpected(read.error().message);
        return *read;
    };
}

SecretReader sharedSecureStoreReader() {
    return [](const QString& key) -> Result<std::optional<QString>> {
        if (!VlxSecureStorage::hasShared()) return tl::unexpected(QStringLiteral("The secure store is not open."));
        return secureStoreReader(VlxSecureStorage::shared())(key);
    };
}

Result<std::unique_ptr<MediaServerConnection>> connectionForRow(const ServerConnectionRow& row,
                                                                               const SecretReader& secrets,
                                                                               const HttpClient& http) {
    if (!isMediaServerType(row.serverType) || !row.tokenKey || row.tokenKey->isEmpty()) return nullptr;
    const QUrl address(row.url.trimmed());
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https") || address.host().isEmpty())
        return nullptr;
    const auto token = secrets(*row.tokenKey);
    if (!token) return tl::make_unexpected(token.error());
    if (!*token || (*token)->isEmpty()) return nullptr;
    return createServerConnection(row.serverType, address.toString(), **token,
                                  ServerCertificateSettings{row.allowSelfSignedCert, row.pinnedCertSha256}, http);
}

}  // namespace vlx
