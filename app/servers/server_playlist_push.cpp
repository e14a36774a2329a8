#include "app/servers/server_playlist_push.h"

#include "app/servers/media_browser_connection.h"
#include "app/servers/plex_connection.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_json.h"

#include <QStringList>
#include <QUrl>

#include <map>

namespace vlx::servers {
namespace {

QString notAcceptedText(const QString& serverType) {
    return serverLabel(serverType) +
           u" did not accept the playlist. Check the server is reachable and that its items exist there.";
}

// The server's keys of the playlist's files in playing order, each found by
// its mapped path, else by its stored one; the files it does not know go to
// `missing`.
QStringList keysOfFiles(const ServerPlaylist& playlist, const std::map<QString, QString>& byPath,
                        std::vector<QString>& missing) {
    QStringList keys;
    for (const ServerPlaylistFile& file : playlist.files) {
        auto found = byPath.find(file.mappedPath);
        if (found == byPath.end()) found = byPath.find(file.storedPath);
        if (found == byPath.end()) {
            missing.push_back(file.storedPath);
            continue;
        }
        keys.append(found->second);
    }
    return keys;
}

Result<std::map<QString, QString>> plexKeysByPath(const PlexConnection& plex) {
    const auto libraries = plex.getLibraries();
    if (!libraries) return tl::make_unexpected(libraries.error().message());
    std::map<QString, QString> byPath;
    for (const ServerLibrary& library : *libraries) {
        const auto items = plex.getLibraryItems(library.key);
        if (!items) return tl::make_unexpected(items.error().message());
        for (const ServerMediaItem& item : *items) {
            if (item.filePath && !item.filePath->isEmpty() && item.serverGuid) byPath.emplace(*item.filePath, *item.serverGuid);
        }
    }
    return byPath;
}

// Whether the server holds `copy` as a playlist this push may refill.
bool plexHoldsCopy(const ServerRequest& request, const ServerPlaylist& playlist, const ServerPlaylistCopy& copy) {
    const auto answer = request.get(u"/playlists/" + QString::fromLatin1(QUrl::toPercentEncoding(copy.id)));
    if (!answer || !answer->json) return false;
    const Json* first = serverJsonFirstObject(serverJsonMember(plexMediaContainer(*answer), "Metadata"));
    if (serverJsonText(first, "type").value_or(QString()) != u"playlist") return false;
    if (serverJsonText(first, "ratingKey").value_or(QString()) != copy.id) return false;
    return copy.recordedForServer || serverJsonText(first, "title").value_or(QString()) == playlist.name;
}

bool mediaBrowserHoldsCopy(const ServerRequest& request, const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                           const ServerPlaylistCopy& copy) {
    const auto answer = request.get(QStringLiteral("/Items"), {{QStringLiteral("Ids"), copy.id},
                                                               {QStringLiteral("UserId"), target.userId}});
    if (!answer || !answer->json) return false;
    const Json* first = serverJsonFirstObject(serverJsonMember(&*answer->json, "Items"));
    if (serverJsonText(first, "Type").value_or(QString()) != u"Playlist") return false;
    if (serverJsonText(first, "Id").value_or(QString()) != copy.id) return false;
    return copy.recordedForServer || serverJsonText(first, "Name").value_or(QString()) == playlist.name;
}

Result<ServerPlaylistPushed> pushToPlex(const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                                        const ServerCertificateOptions& certificate,
                                        const std::optional<ServerPlaylistCopy>& copy) {
    const ServerRequest request = plexRequest(target.url, target.token, certificate);
    const QString machine = plexMachineIdentifier(request);
    if (machine.isEmpty()) return tl::make_unexpected(notAcceptedText(target.serverType));
    const PlexConnection plex(target.url, target.token, certificate);
    const auto byPath = plexKeysByPath(plex);
    if (!byPath) return tl::make_unexpected(byPath.error());
    ServerPlaylistPushed pushed;
    const QStringList keys = keysOfFiles(playlist, *byPath, pushed.missingFiles);
    if (keys.isEmpty()) return tl::make_unexpected(noFilesOnServerText(static_cast<qsizetype>(playlist.files.size())));
    const QString items = u"server://" + machine + u"/com.plexapp.plugins.library/library/metadata/" + keys.join(u',');
    if (copy && plexHoldsCopy(request, playlist, *copy)) {
        const QString entries =
            u"/playlists/" + QString::fromLatin1(QUrl::toPercentEncoding(copy->id)) + u"/items";
        if (!request.remove(entries) || !request.put(entries, {{QStringLiteral("uri"), items}}))
            return tl::make_unexpected(notAcceptedText(target.serverType));
        pushed.serverPlaylistId = copy->id;
        return pushed;
    }
    const auto answer = request.post(QStringLiteral("/playlists"), {{QStringLiteral("type"), QStringLiteral("video")},
                                                                    {QStringLiteral("title"), playlist.name},
                                                                    {QStringLiteral("smart"), QStringLiteral("0")},
                                                                    {QStringLiteral("uri"), items}});
    if (!answer) return tl::make_unexpected(notAcceptedText(target.serverType));
    const Json* container = plexMediaContainer(*answer);
    pushed.serverPlaylistId =
        serverJsonText(serverJsonFirstObject(serverJsonMember(container, "Metadata")), "ratingKey").value_or(QString());
    if (pushed.serverPlaylistId.isEmpty()) return tl::make_unexpected(notAcceptedText(target.serverType));
    return pushed;
}

// Removes every entry of the copy, one request per entry, then adds the items.
bool refillMediaBrowserCopy(const ServerRequest& request, const PlaylistPushTarget& target, const QString& copyId,
                            const QStringList& keys) {
    const QString entries = u"/Playlists/" + QString::fromLatin1(QUrl::toPercentEncoding(copyId)) + u"/Items";
    const auto listed = request.get(entries, {{QStringLiteral("UserId"), target.userId}});
    if (!listed || !listed->json) return false;
    if (const Json* items = serverJsonMember(&*listed->json, "Items"); items != nullptr && items->is_array()) {
        for (const Json& item : *items) {
            const auto entry = serverJsonText(&item, "PlaylistItemId");
            if (!entry || !request.remove(entries, {{QStringLiteral("EntryIds"), *entry}})) return false;
        }
    }
    return request
        .post(entries, {{QStringLiteral("Ids"), keys.join(u',')}, {QStringLiteral("UserId"), target.userId}})
        .has_value();
}

Result<ServerPlaylistPushed> pushToMediaBrowser(const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                                                const ServerCertificateOptions& certificate,
                                                const std::optional<ServerPlaylistCopy>& copy) {
    if (target.userId.isEmpty())
        return tl::make_unexpected(serverLabel(target.serverType) +
                                   u" did not return a user to own the playlist. Check the server is reachable and "
                                   u"the API key is valid.");
    const ServerRequest request = mediaBrowserRequest(target.url, target.token, certificate);
    const auto byPath = mediaBrowserPathIndex(request, target.userId);
    if (!byPath) return tl::make_unexpected(notAcceptedText(target.serverType));
    ServerPlaylistPushed pushed;
    const QStringList keys = keysOfFiles(playlist, *byPath, pushed.missingFiles);
    if (keys.isEmpty()) return tl::make_unexpected(noFilesOnServerText(static_cast<qsizetype>(playlist.files.size())));
    if (copy && mediaBrowserHoldsCopy(request, playlist, target, *copy)) {
        if (!refillMediaBrowserCopy(request, target, copy->id, keys))
            return tl::make_unexpected(notAcceptedText(target.serverType));
        pushed.serverPlaylistId = copy->id;
        return pushed;
    }
    Json ids = Json::array();
    for (const QString& key : keys) ids.push_back(key.toStdString());
    const Json body{{"Name", playlist.name.toStdString()},
                    {"Ids", ids},
                    {"UserId", target.userId.toStdString()},
                    {"MediaType", "Video"}};
    // Emby takes the playlist in the query, Jellyfin in the body.
    const ServerQuery query = target.serverType == u"emby"
                                  ? ServerQuery{{QStringLiteral("Name"), playlist.name},
                                                {QStringLiteral("Ids"), keys.join(u',')},
                                                {QStringLiteral("UserId"), target.userId},
                                                {QStringLiteral("MediaType"), QStringLiteral("Video")}}
                                  : ServerQuery{};
    const auto answer = request.post(QStringLiteral("/Playlists"), query, body);
    if (!answer || !answer->json) return tl::make_unexpected(notAcceptedText(target.serverType));
    pushed.serverPlaylistId = serverJsonText(*answer->json, "Id").value_or(QString());
    if (pushed.serverPlaylistId.isEmpty()) return tl::make_unexpected(notAcceptedText(target.serverType));
    return pushed;
}

}  // namespace

QString noFilesOnServerText(qsizetype fileCount) {
    return u"None of the " + QString::number(fileCount) +
           u" files were found on the server. If it sees your library under a different path, set the media path "
           u"prefix on the server connection in Settings → Server Integrations.";
}

Result<ServerPlaylistPushed> pushPlaylistToTarget(const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                                                  ServerCertificateOptions certificate,
                                                  const std::optional<ServerPlaylistCopy>& copy) {
    if (target.serverType == u"plex") return pushToPlex(playlist, target, certificate, copy);
    if (target.serverType == u"jellyfin" || target.serverType == u"emby")
        return pushToMediaBrowser(playlist, target, certificate, copy);
    return tl::make_unexpected(u"A " + serverLabel(target.serverType) + u" server does not take playlists.");
}

}  // namespace vlx::servers
