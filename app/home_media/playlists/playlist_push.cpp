/*
 * Copies one playlist to one saved server. The push reads the playlist, picks the connection,
 * collects the file paths and translates them to the server's view, then sends them along with the
 * link to an earlier copy, if there is one. The checks that can refuse a push come before the
 * server is written to, and the library is written last, once the server has answered with an id.
 * Refusals travel as a result with `ok` false, while failed reads or writes of the library travel
 * as errors.
 */
#include "app/home_media/playlists/playlist_push.h"

#include "app/core/online_mode.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/feature_queries.h"
#include "app/db/result_row.h"
#include "app/db/tables/server_connections.h"
#include "app/home_media/playlists/playlist_service.h"
#include "app/home_media/playlists/server_path_mapper.h"
#include "app/servers/playlist_push_texts.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_playlist_push.h"

#include <QtDebug>

namespace vlx {
namespace {

PlaylistPushResult failed(QString message) {
    return {false, std::move(message)};
}

// The connection's media path prefix and every library root's path.
DbResult<ServerPathMapper> pathMapperFor(LibraryDatabase& database, qint64 connectionId) {
    return database.run([connectionId](DbSession& session) -> DbResult<ServerPathMapper> {
        const auto connections = allServerConnections(session);
        if (!connections) return tl::make_unexpected(connections.error());
        QString prefix;
        for (const ServerConnectionRow& row : *connections) {
            // An id that matches no row leaves the prefix empty, and the mapper then hands paths
            // back unchanged.
            if (row.id == connectionId) prefix = row.mediaPathPrefix.value_or(QString());
        }
        QStringList roots;
        // The roots matter only for replacing them with the prefix, so a blank prefix saves the
        // query.
        if (!prefix.trimmed().isEmpty()) {
            const auto read = session.query("SELECT path FROM library_roots", {}, [&roots](const ResultRow& row) {
                QString path;
                if (readColumn(row, 0, path)) roots << path;
                return true;
            });
            if (!read) return tl::make_unexpected(read.error());
        }
        return ServerPathMapper(prefix, roots);
    });
}

}  // namespace

// `settings` and `clock` are kept as references and must outlive the pusher.
PlaylistPusher::PlaylistPusher(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<VlxSecureStorage> secrets,
                               const SettingsStore& settings, const Clock& clock)
    : database_(std::move(database)), secrets_(std::move(secrets)), settings_(settings), clock_(clock) {}

Result<PlaylistPushResult> PlaylistPusher::pushPlaylistToServer(qint64 playlistId, const QString& serverType,
                                                                qint64 connectionId) const {
    const auto row = database_->run([playlistId](DbSession& session) { return playlistById(session, playlistId); });
    if (!row) return tl::make_unexpected(row.error().message);
    if (!*row) return failed(QStringLiteral("That playlist no longer exists."));
    const Playlist& playlist = **row;
    // Asked before the saved servers are read, so an offline push ends without touching the
    // connections or the network.
    if (!readUseOnlineMode(settings_)) return failed(servers::pushOfflineMessage(serverType));

    const servers::SavedServerConnections saved(database_, secrets_, clock_);
    const auto targets = saved.playlistPushTargets();
    if (!targets) return tl::make_unexpected(targets.error());
    // The id wins over the type. With targets 3 (plex) and 5 (jellyfin), id 0 and "jellyfin" gives
    // 5, and an id 9 that is no longer saved with "plex" gives 3. From here on the id and type to
    // use are those of `target`, not the arguments.
    auto chosen = std::find_if(targets->begin(), targets->end(),
                               [connectionId](const auto& target) { return target.connectionId == connectionId; });
    if (chosen == targets->end())
        chosen = std::find_if(targets->begin(), targets->end(),
                              [&serverType](const auto& target) { return target.serverType == serverType; });
    if (chosen == targets->end()) return failed(servers::pushNoServerMessage(serverType));
    const servers::PlaylistPushTarget& target = *chosen;
    // Plex is the one type that may go on without a user id.
    if (target.serverType != u"plex" && target.userId.isEmpty()) return failed(servers::pushNoOwnerMessage(serverType));

    PlaylistService service(database_, clock_);
    const auto paths = service.playlistFilePaths(playlist);
    if (!paths) return tl::make_unexpected(paths.error().message);
    // Unreadable items and items whose rows are all gone both arrive here as an empty list. Ending
    // now keeps an earlier server copy from being emptied and refilled with nothing.
    if (paths->isEmpty()) return failed(servers::pushRejectedMessage(serverType));
    const auto mapper = pathMapperFor(*database_, target.connectionId);
    if (!mapper) return tl::make_unexpected(mapper.error().message);
    servers::ServerPlaylist copy{playlist.name, {}};
    // Each entry pairs the path as the server sees it with the local one, and the loop keeps the
    // playlist's order.
    for (const QString& path : *paths) copy.files.push_back({mapper->map(path), path});

    std::optional<servers::ServerPlaylistCopy> existing;
    if (const auto link = findServerLink(playlist, target.connectionId, target.serverType))
        existing = servers::ServerPlaylistCopy{link->id, link->connId == target.connectionId};
    const auto pushed = servers::pushPlaylistToTarget(copy, target, saved.certificateOptionsFor(target), existing);
    if (!pushed) {
        // Plex by its name; Jellyfin and Emby by their stored type.
        const QString kind = target.serverType == u"plex" ? QStringLiteral("Plex") : target.serverType;
        qWarning().noquote() << u"PlaylistService: " + kind + u" sync error: " + pushed.error();
        return failed(pushed.error());
    }
    // A server that made the playlist without saying its id leaves nothing
    // to record; the next push then writes a new copy.
    if (!pushed->serverPlaylistId.isEmpty()) {
        // The link is written with the connection's id even when the earlier one had none, so the
        // record says which server holds the copy. An error from here on means that the server has
        // already been written to.
        const auto recorded = service.recordServerCopy(
            playlistId, PlaylistServerLink{target.connectionId, target.serverType, pushed->serverPlaylistId});
        if (!recorded) return tl::make_unexpected(recorded.error().message);
    }
    return PlaylistPushResult{true, std::nullopt};
}

}  // namespace vlx
