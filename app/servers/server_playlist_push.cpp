#include "app/servers/server_playlist_push.h"

#include "app/servers/media_browser_connection.h"
#include "app/servers/playlist_push_texts.h"
#include "app/servers/plex_connection.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_json.h"

#include <QStringList>
#include <QUrl>
#include <QtDebug>

#include <map>

namespace vlx::servers {
namespace {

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

// The server's rating key of a file, asked for under its mapped path and then,
// when that differs, under its stored one; none when the server knows neither.
Result<std::optional<QString>> plexKeyOfFile(const ServerRequest& request, const ServerPlaylistFile& file) {
    QStringList candidates{file.mappedPath};
    if (file.storedPath != file.mappedPath) candidates.append(file.storedPath);
    for (const QString& candidate : candidates) {
        const auto answer = request.get(QStringLiteral("/library/all"), {{QStringLiteral("file"), candidate}});
        if (!answer) return tl::make_unexpected(answer.error().detail);
        const Json* first = serverJsonFirstObject(serverJsonMember(plexMediaContainer(*answer), "Metadata"));
        if (auto key = serverJsonText(first, "ratingKey"); key && !key->isEmpty()) return key;
    }
    return std::optional<QString>();
}

// The items' addresses as Plex takes them: one "server://" address per
// item, in playing order, joined by commas.
QString plexItemUris(const QString& machine, const QStringList& keys) {
    QStringList uris;
    for (const QString& key : keys)
        uris.append(u"server://" + machine + u"/com.plexapp.plugins.library/library/metadata/" + key);
    return uris.join(u',');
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

bool mediaBrowserHoldsCopy(const ServerRequest& request, const ServerPlaylist& playlist,
                           const PlaylistPushTarget& target, const ServerPlaylistCopy& copy) {
    const auto answer = request.get(QStringLiteral("/Items"),
                                    {{QStringLiteral("Ids"), copy.id}, {QStringLiteral("UserId"), target.userId}});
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
    ServerPlaylistPushed pushed;
    QStringList keys;
    for (const ServerPlaylistFile& file : playlist.files) {
        const auto key = plexKeyOfFile(request, file);
        if (!key) {
            qWarning().noquote() << u"PlaylistService: Plex sync error: " + key.error();
            return tl::make_unexpected(pushRejectedMessage(target.serverType));
        }
        if (*key) {
            keys.append(**key);
        } else {
            pushed.missingFiles.push_back(file.storedPath);
        }
    }
    if (keys.isEmpty()) return tl::make_unexpected(noFilesOnServerText(static_cast<qsizetype>(playlist.files.size())));
    // A machine identifier that could not be read leaves the addresses
    // without a server name; the push goes on with them.
    const QString items = plexItemUris(plexMachineIdentifier(request), keys);
    if (copy && plexHoldsCopy(request, playlist, *copy)) {
        const QString entries = u"/playlists/" + QString::fromLatin1(QUrl::toPercentEncoding(copy->id)) + u"/items";
        if (!request.remove(entries) || !request.put(entries, {{QStringLiteral("uri"), items}}))
            return tl::make_unexpected(pushRejectedMessage(target.serverType));
        pushed.serverPlaylistId = copy->id;
        return pushed;
    }
    const auto answer = request.post(QStringLiteral("/playlists"), {{QStringLiteral("type"), QStringLiteral("video")},
                                                                    {QStringLiteral("title"), playlist.name},
                                                                    {QStringLiteral("smart"), QStringLiteral("0")},
                                                                    {QStringLiteral("uri"), items}});
    if (!answer) return tl::make_unexpected(pushRejectedMessage(target.serverType));
    const Json* container = plexMediaContainer(*answer);
    pushed.serverPlaylistId =
        serverJsonText(serverJsonFirstObject(serverJsonMember(container, "Metadata")), "ratingKey").value_or(QString());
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
    return request.post(entries, {{QStringLiteral("Ids"), keys.join(u',')}, {QStringLiteral("UserId"), target.userId}})
        .has_value();
}

Result<ServerPlaylistPushed> pushToMediaBrowser(const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                                                const ServerCertificateOptions& certificate,
                                                const std::optional<ServerPlaylistCopy>& copy) {
    if (target.userId.isEmpty())
        return tl::make_unexpected(pushNoOwnerMessage(target.serverType));
    const ServerRequest request = mediaBrowserRequest(target.url, target.token, certificate);
    const auto byPath = mediaBrowserPathIndex(request, target.userId);
    if (!byPath) return tl::make_unexpected(pushRejectedMessage(target.serverType));
    ServerPlaylistPushed pushed;
    const QStringList keys = keysOfFiles(playlist, *byPath, pushed.missingFiles);
    if (keys.isEmpty()) return tl::make_unexpected(noFilesOnServerText(static_cast<qsizetype>(playlist.files.size())));
    if (copy && mediaBrowserHoldsCopy(request, playlist, target, *copy)) {
        if (!refillMediaBrowserCopy(request, target, copy->id, keys))
            return tl::make_unexpected(pushRejectedMessage(target.serverType));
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
    if (!answer) return tl::make_unexpected(pushRejectedMessage(target.serverType));
    if (answer->json) pushed.serverPlaylistId = serverJsonText(*answer->json, "Id").value_or(QString());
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
