#pragma once

#include "app/core/net/http_client.h"
#include "app/core/json_fields.h"

#include <QList>
#include <QString>
#include <QUrl>

#include "app/base/result.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class VlxSecureStorage;
struct ServerConnectionRow;

// One item of a media server's library as this program reads it.
struct MediaServerItem {
    QString id;  // the server's key of the item
    std::optional<QString> title;
    std::optional<int> episodeNumber;
    std::optional<QString> episodeTitle;  // where the server keeps it apart from the item's title
    std::optional<QString> summary;
};

// A library (section) of a media server.
struct MediaServerLibrary {
    QString id;
    QString title;
};

// One file item of a server library listing, with the provider ids the server
// assigned: an episode carries the TheTVDB and TMDB ids of its series.
struct ServerLibraryItem {
    enum class Kind { tv, movie };
    QString id;
    std::optional<QString> path;  // the file as the server sees it
    QString title;                // empty when the server gave none
    Kind kind = Kind::movie;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
    QString showTitle;  // an episode: its show's name on the server, empty when unknown
};

// One page of a library listing and the number of items the whole listing holds.
struct ServerLibraryPage {
    std::vector<ServerLibraryItem> items;
    qint64 total = 0;
};
// Takes each page in order; false reads no further page.
using ServerLibraryPageSink = std::function<bool(const ServerLibraryPage& page)>;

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
using ServerReply = Result<T>;

// Where a server type expects its token: the headers and query items that
// carry it on every request.
struct ServerTokenPlacement {
    QList<HttpHeader> headers;
    QList<std::pair<QString, QString>> query;
};
// Plex: "X-Plex-Token". Jellyfin and Emby: "Authorization" as
// "MediaBrowser Token=" and the token in double quotes (its own double quotes
// removed, so the value stays one quoted text), and "X-Emby-Token". Tautulli:
// the "apikey" query item. Nothing for any other type.
ServerTokenPlacement tokenPlacementFor(const QString& serverType, const QString& token);

// How many items one request of a library listing asks for.
inline constexpr int kServerLibraryPageSize = 200;

// A connection to one media server with its address, token and certificate
// settings. Blocking; call it from worker threads.
class MediaServerConnection {
public:
    virtual ~MediaServerConnection() = default;
    MediaServerConnection(const MediaServerConnection&) = delete;
    MediaServerConnection& operator=(const MediaServerConnection&) = delete;

    // The bytes at an address of this server (absolute, or a path appended
    // to the server's address), asked for with the server's token and judged
    // by its certificate settings. Only an answer of status 200 within
    // `maxBytes` counts; redirects are not followed and an absolute address
    // on another scheme, host or port is refused, so the token never travels
    // elsewhere.
    ServerReply<QByteArray> fetchBytes(const QString& address, qint64 maxBytes,
                                       const std::atomic_bool* cancel = nullptr) const;

    // The server's shows found for a name, in the server's order.
    virtual ServerReply<std::vector<MediaServerItem>> searchShows(const QString& name) const = 0;
    // The episodes of a show in the server's order: of one season, or of all
    // seasons when none is given.
    virtual ServerReply<std::vector<MediaServerItem>> getShowEpisodes(const QString& showId,
                                                                      std::optional<int> season) const = 0;

    // The libraries that hold films or shows.
    virtual ServerReply<std::vector<MediaServerLibrary>> getLibraries() const;
    // The film and episode files of a library, read page by page (at most
    // kServerLibraryPageSize items a request) and handed to `onPage`. Fails on
    // the first page that cannot be read; the pages handed over before stay.
    virtual ServerReply<void> getLibraryItems(const QString& libraryId, const ServerLibraryPageSink& onPage) const;

    // "<type> <address>" for log lines; never the token.
    QString describe() const;

protected:
    using QueryItems = QList<std::pair<QString, QString>>;

    MediaServerConnection(QString type, const QUrl& address, const QString& token,
                          const ServerCertificateSettings& certificate, const HttpClient& http);

    // GETs the JSON document at `path` (below the server's address, its
    // segments already encoded) with the token and the query items given
    // (each value encoded whole, so no text can add a parameter).
    ServerReply<Json> getJson(const QString& path, const QueryItems& query) const;

private:
    // Sends a GET to `url` with the token in its place (a token query item
    // replaces any of that name the url had) and the certificate pin.
    HttpResponse get(QUrl url, QList<HttpHeader> headers, qint64 maxBytes, const std::atomic_bool* cancel) const;

    QString type_;
    QUrl address_;
    ServerTokenPlacement placement_;
    QByteArray pin_;
    const HttpClient& http_;
};

// A path segment from a server's key, encoded so that it stays one segment.
QString encodedPathSegment(const QString& text);

// Whether this program reads servers of the type: "plex", "jellyfin", "emby"
// or "tautulli", compared exactly.
bool isMediaServerType(const QString& type);

// The connection of a server type to `url` with `token`; nothing for a type
// that isMediaServerType refuses.
std::unique_ptr<MediaServerConnection> createServerConnection(const QString& type, const QString& url,
                                                              const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http);

// Reads a secret of the secure store: its text, nothing when there is no such
// entry, or the store's error when it could not be read now (a locked
// keyring), so that a caller may ask again later.
using SecretReader = std::function<Result<std::optional<QString>>(const QString& key)>;
// Reads from the store given.
SecretReader secureStoreReader(std::shared_ptr<VlxSecureStorage> store);
// Reads from the process-wide secure store as it is at each read.
SecretReader sharedSecureStoreReader();

// The connection of a saved server (a `server_connections` row): its type,
// its address, the token stored under `token_key` and its certificate
// settings. Nothing for a type this program does not read, a row without a
// stored token or an address without an http(s) host; the store's error when
// the token could not be read now.
Result<std::unique_ptr<MediaServerConnection>> connectionForRow(const ServerConnectionRow& row,
                                                                               const SecretReader& secrets,
                                                                               const HttpClient& http);

}  // namespace vlx
