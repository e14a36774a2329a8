#include "app/library/metadata/media_server_connection.h"

#include "app/core/untrusted_json.h"
#include "app/db/tables/server_connections.h"
#include "app/library/metadata/media_server_apis.h"

#include <limits>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// An address as log lines may show it: no user, password, query or fragment,
// where tokens travel.
QString loggableAddress(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QByteArray encodedQuery(const QList<std::pair<QString, QString>>& items) {
    QByteArray query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty()) query += '&';
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return query;
}

}  // namespace

MediaServerConnection::MediaServerConnection(QString type, const QUrl& address, QString token,
                                             const ServerCertificateSettings& certificate, const HttpClient& http)
    : type_(std::move(type)),
      address_(address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)),
      token_(std::move(token)),
      http_(http) {
    // A pin counts only where the user allowed certificates that no authority signed.
    if (certificate.allowSelfSigned && certificate.pinnedSha256 && isStoredFingerprint(*certificate.pinnedSha256))
        pin_ = certificate.pinnedSha256->toLatin1();
}

QString MediaServerConnection::describe() const {
    return type_ + u' ' + loggableAddress(address_);
}

ServerReply<Json> MediaServerConnection::getJson(const QString& path, const QueryItems& query,
                                                 const QList<HttpHeader>& headers) const {
    QUrl url = address_;
    url.setPath(address_.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    url.setQuery(QString::fromLatin1(encodedQuery(query)), QUrl::TolerantMode);

    HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
    request.limits = HttpTimeLimits{10s, 15s, 30s};
    request.pinnedCertificateSha256 = pin_;
    const HttpResponse response = http_.send(request);
    if (!response.succeeded())
        return tl::make_unexpected(httpErrorKindName(response.error) + u" (" + loggableAddress(url) + u')');
    if (response.status < 200 || response.status > 299)
        return tl::make_unexpected(QStringLiteral("HTTP %1 (%2)").arg(response.status).arg(loggableAddress(url)));
    Json document = parseUntrustedJson<Json>(response.body);
    if (document.is_discarded()) return tl::make_unexpected(u"unreadable answer (" + loggableAddress(url) + u')');
    return document;
}

std::optional<int> intFieldOf(const Json& item, std::string_view key) {
    const std::optional<qint64> number = wholeNumberOf(fieldOf(item, key));
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

std::vector<const Json*> objectsUnder(const Json* object, std::string_view key) {
    std::vector<const Json*> objects;
    const Json* list = object ? fieldOf(*object, key) : nullptr;
    if (!list || !list->is_array()) return objects;
    for (const Json& entry : *list) {
        if (entry.is_object()) objects.push_back(&entry);
    }
    return objects;
}

QString encodedPathSegment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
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

}  // namespace vlx
