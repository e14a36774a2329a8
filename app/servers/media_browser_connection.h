#pragma once

#include "app/servers/media_server_connection.h"
#include "app/servers/server_json.h"

#include <map>

namespace vlx::servers {

// The headers of every Jellyfin and Emby request that carry the token:
// "Authorization" = MediaBrowser Token="<token without its double quotes>"
// and "X-Emby-Token" = token.
QList<HttpHeader> embyAuthHeaders(const QString& token);

// The request path of a Jellyfin or Emby server: `embyAuthHeaders` (sent only
// to the server's own address) and "Accept" = "application/json".
ServerRequest mediaBrowserRequest(const QString& baseAddress, const QString& token,
                                  ServerCertificateOptions certificate = {});

// One entry of "Items" as a ServerMediaItem of `serverType` ("jellyfin" or
// "emby"); picture addresses below `baseAddress`.
ServerJsonRead<ServerMediaItem> mediaBrowserItemReader(const Json& entry, const QString& serverType,
                                                       const QString& baseAddress);
// One entry of "/Library/VirtualFolders".
ServerLibrary mediaBrowserLibraryReader(const Json& entry);
// The id of the first administrator in a "/Users" reply, else of the first
// user with an id; nothing when the reply is not a list or has no id.
std::optional<QString> pickAdminUserId(const Json& users);

// "/Users/<user id>/Items/<item id>", both encoded as one path segment.
QString mediaBrowserUserItemPath(const QString& userId, const QString& itemId);

// A Jellyfin or Emby server: one API family, told apart where the two differ.
class MediaBrowserConnection : public MediaServerConnection {
public:
    enum class Dialect { jellyfin, emby };

    MediaBrowserConnection(Dialect dialect, const QString& baseAddress, const QString& token,
                           ServerCertificateOptions certificate = {});

    QString serverType() const override;
    std::optional<QByteArray> fetchBytes(const QString& address) const override;
    std::vector<ServerMediaItem> searchShows(const QString& text) const override;
    ServerRead<std::vector<ServerLibrary>> getLibraries() const override;
    ServerRead<std::vector<ServerMediaItem>> getLibraryItems(const QString& libraryKey) const override;
    bool testConnection() override;
    ServerRead<std::vector<ServerMediaItem>> getShowEpisodes(const QString& showKey,
                                                             std::optional<int> season) const override;
    std::vector<ServerActivity> getActivities() const override;
    bool refreshLibrary() const override;
    std::optional<ServerInfo> getServerInfo() const override;
    // The match the server holds now where `fixMatch` would write: the
    // item's name and provider ids, for TV those of its series. Nothing when
    // the item cannot be read (logged).
    std::optional<ServerMatchTarget> currentMatch(const QString& itemKey, ServerMatchKind kind) const;

    // The direct stream of an item's file ("/Videos/<key>/stream", no
    // transcoding) with the token in the query, formed without asking the
    // server. Never log or show it.
    QString jellyfinStreamAddress(const QString& itemKey) const;

protected:
    // Writes the ids into the item's "ProviderIds" and asks for a refresh;
    // for TV the write goes to the series of an episode or season (the ids
    // are the show's). Jellyfin first skips an item already on the target
    // and, when its write fails, reads the item again: the ids may have
    // landed anyway; otherwise the reason is kept in lastError.
    ServerMatchWrite writeMatch(const QString& itemKey, const ServerMatchTarget& target) override;
    const ServerRequest& request() const { return request_; }
    const char* className() const;

private:
    ServerMatchWrite jellyfinFixMatch(const QString& itemKey, const ServerMatchTarget& target);
    ServerMatchWrite embyFixMatch(const QString& itemKey, const ServerMatchTarget& target);
    // Emby's user for item reads and writes, looked up once.
    Result<std::optional<QString>, ServerRequestError> embyUserId();

    Dialect dialect_;
    QString token_;
    ServerRequest request_;
    std::mutex userMutex_;
    std::optional<QString> embyUserId_;
};

class JellyfinConnection : public MediaBrowserConnection {
public:
    JellyfinConnection(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate = {})
        : MediaBrowserConnection(Dialect::jellyfin, baseAddress, token, std::move(certificate)) {}
};

class EmbyConnection : public MediaBrowserConnection {
public:
    EmbyConnection(const QString& baseAddress, const QString& token, ServerCertificateOptions certificate = {})
        : MediaBrowserConnection(Dialect::emby, baseAddress, token, std::move(certificate)) {}
};

// Every film and episode file of a Jellyfin or Emby server, path to item id
// (the first id read wins), through the server's `mediaBrowserRequest`. Stops quietly at an answer of the wrong shape; request
// errors are given back.
Result<std::map<QString, QString>, ServerRequestError> mediaBrowserPathIndex(const ServerRequest& request,
                                                                             const QString& userId);

}  // namespace vlx::servers
