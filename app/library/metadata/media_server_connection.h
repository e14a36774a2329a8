#pragma once

#include "app/core/net/http_client.h"
#include "app/library/metadata/metadata_json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// One item of a media server's library as this program reads it.
struct MediaServerItem {
    QString id;  // the server's key of the item
    std::optional<QString> title;
    std::optional<int> episodeNumber;
    std::optional<QString> episodeTitle;  // where the server keeps it apart from the item's title
    std::optional<QString> summary;
};

// The certificate settings a saved server was given: whether a certificate
// that no trusted authority signed may be accepted, and the fingerprint of the
// one the user trusts.
struct ServerCertificateSettings {
    bool allowSelfSigned = false;
    std::optional<QString> pinnedSha256;
};

// A media server's answer, or the text of its failure (safe to log: no token,
// no query of an address).
template <class T>
using ServerReply = tl::expected<T, QString>;

// A connection to one media server with its address, token and certificate
// settings. Blocking; call it from worker threads.
class MediaServerConnection {
public:
    virtual ~MediaServerConnection() = default;
    MediaServerConnection(const MediaServerConnection&) = delete;
    MediaServerConnection& operator=(const MediaServerConnection&) = delete;

    // The server's shows found for a name, in the server's order.
    virtual ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const = 0;
    // The episodes of a show in the server's order: of one season, or of all
    // seasons when none is given.
    virtual ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                                      std::optional<int> season) const = 0;

    // "<type> <address>" for log lines; never the token.
    QString describe() const;

protected:
    using QueryItems = QList<std::pair<QString, QString>>;

    MediaServerConnection(QString type, const QUrl& address, QString token,
                          const ServerCertificateSettings& certificate, const HttpClient& http);

    // GETs the JSON document at `path` (below the server's address, its
    // segments already encoded) with the query items given (each value
    // encoded whole, so no text can add a parameter).
    ServerReply<Json> getJson(const QString& path, const QueryItems& query, const QList<HttpHeader>& headers) const;
    const QString& token() const { return token_; }

private:
    QString type_;
    QUrl address_;
    QString token_;
    QByteArray pin_;
    const HttpClient& http_;
};

// A path segment from a server's key, encoded so that it stays one segment.
QString encodedPathSegment(const QString& text);

// The connection of a server type ("plex", "jellyfin", "emby" or "tautulli",
// compared exactly) to `url` with `token`; nothing for any other type.
std::unique_ptr<MediaServerConnection> createServerConnection(const QString& type, const QString& url,
                                                              const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http);

}  // namespace vlx
