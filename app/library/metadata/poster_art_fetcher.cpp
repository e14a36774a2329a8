#include "app/library/metadata/poster_art_fetcher.h"

#include "app/core/secure_storage.h"
#include "app/library/metadata/poster_art_picture.h"

#include <QUrlQuery>

namespace vlx {
namespace {

std::optional<QByteArray> bodyOf(const HttpResponse& response) {
    if (!response.succeeded() || response.status != 200) return std::nullopt;
    return response.body;
}

}  // namespace

SecretReader sharedSecureStoreReader() {
    return [](const QString& key) -> tl::expected<std::optional<QString>, QString> {
        if (!VlxSecureStorage::hasShared()) return tl::unexpected(QStringLiteral("The secure store is not open."));
        auto read = VlxSecureStorage::shared()->readSecret(key);
        if (!read) return tl::unexpected(read.error().message);
        return *read;
    };
}

tl::expected<std::optional<ServerArtConnection>, QString> artConnectionForRow(const ServerConnectionRow& row,
                                                                              const SecretReader& secrets) {
    static const QStringList kinds{QStringLiteral("plex"), QStringLiteral("jellyfin"), QStringLiteral("emby"),
                                   QStringLiteral("tautulli")};
    if (!kinds.contains(row.serverType)) return std::nullopt;
    if (!row.tokenKey || row.tokenKey->isEmpty()) return std::nullopt;
    const auto token = secrets(*row.tokenKey);
    if (!token) return tl::unexpected(token.error());
    if (!*token || (*token)->isEmpty()) return std::nullopt;
    const QUrl base(row.url.trimmed());
    if (!base.isValid() || base.host().isEmpty()) return std::nullopt;
    return ServerArtConnection{row.serverType, base, **token};
}

bool PosterArtFetcher::isSafeDirectArtUrl(const QString& address) const {
    return !imageAddressProblem(QUrl(address), allowAddress_).has_value();
}

std::optional<QByteArray> PosterArtFetcher::fetchDirect(const QString& address, const std::atomic_bool* cancel) const {
    ImageFetchOptions options;
    options.maxBytes = kArtPictureLimitBytes;
    options.limits = kTimeLimits;
    options.cancel = cancel;
    options.allowAddress = allowAddress_;
    auto picture = fetchPublicImage(http_, QUrl(address), options);
    if (!picture) return std::nullopt;
    return *picture;
}

std::optional<QByteArray> PosterArtFetcher::fetchFromServer(const ServerArtConnection& connection,
                                                            const QString& address,
                                                            const std::atomic_bool* cancel) const {
    QUrl url = address.startsWith(u'/') ? connection.base.resolved(QUrl(address)) : QUrl(address);
    HttpRequest request;
    if (connection.serverType == u"plex") {
        request.headers.push_back({QByteArrayLiteral("X-Plex-Token"), connection.token.toUtf8()});
    } else if (connection.serverType == u"tautulli") {
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("apikey"));
        query.addQueryItem(QStringLiteral("apikey"), connection.token);
        url.setQuery(query);
    } else {
        request.headers.push_back({QByteArrayLiteral("X-Emby-Token"), connection.token.toUtf8()});
    }
    request.url = url;
    request.maxRedirects = 0;
    request.maxResponseBytes = kArtPictureLimitBytes;
    request.limits = kTimeLimits;
    request.cancel = cancel;
    return bodyOf(http_.send(request));
}

void PosterArtFetcher::allowLoopbackForTests() {
    allowAddress_ = [](const QString& address) { return isPublicAddress(address) || address == u"127.0.0.1"; };
}

}  // namespace vlx
