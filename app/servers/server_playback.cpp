#include "app/servers/server_playback.h"

#include "app/servers/media_browser_connection.h"
#include "app/servers/plex_connection.h"
#include "app/servers/saved_server_connections.h"

namespace vlx::servers {
namespace {

ServerPlayback notPlayable(ServerPlaybackKind kind, const QString& label) {
    ServerPlayback playback;
    playback.kind = kind;
    if (kind == ServerPlaybackKind::offline) {
        playback.noticeTitle = QStringLiteral("Online mode is off");
        playback.noticeText = u"Turn on Online Mode to play the file from " + label + u'.';
        return playback;
    }
    playback.noticeTitle = u"VLX could not get a stream from " + label;
    playback.noticeText = kind == ServerPlaybackKind::noConnection
                              ? QStringLiteral("The server connection is missing or has no saved token. Check it under Servers.")
                              : u"The item has no file on " + label + u" to play. The " + label +
                                    u" button still opens it there.";
    return playback;
}

}  // namespace

ServerPlayback playFromServer(const SavedServerConnections& connections, bool onlineModeOn,
                              const ServerPlaybackItem& item) {
    const QString label = serverLabel(item.serverType);
    if (!onlineModeOn) return notPlayable(ServerPlaybackKind::offline, label);
    const auto connection = connections.connectionForIssueServer(item.serverName, item.serverType);
    if (!connection || !*connection) return notPlayable(ServerPlaybackKind::noConnection, label);

    std::optional<QString> address;
    if (const auto* plex = dynamic_cast<const PlexConnection*>(connection->get()))
        address = plex->plexStreamAddress(item.serverGuid);
    else if (const auto* browser = dynamic_cast<const MediaBrowserConnection*>(connection->get()))
        address = browser->jellyfinStreamAddress(item.serverGuid);
    else
        return notPlayable(ServerPlaybackKind::noConnection, label);
    if (!address) return notPlayable(ServerPlaybackKind::noFile, label);

    ServerPlayback playback;
    playback.kind = ServerPlaybackKind::play;
    playback.address = *address;
    const QString title = !item.serverTitle.isEmpty()  ? item.serverTitle
                          : !item.localTitle.isEmpty() ? item.localTitle
                                                       : QStringLiteral("Server item");
    playback.windowTitle = title + u" — from " + label;
    return playback;
}

}  // namespace vlx::servers
