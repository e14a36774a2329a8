#pragma once

#include "app/db/tables/playlists.h"
#include "app/db/tables/server_connections.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx::servers {

// The saved servers a playlist can be pushed to: Plex, Jellyfin and Emby, in
// that order of type and then by name.
std::vector<ServerConnectionRow> playlistPushTargetRows(const std::vector<ServerConnectionRow>& rows);

// The label of a push target in the push control: its type's label, and its
// name in parentheses when another target has the same type.
QString pushTargetLabel(const ServerConnectionRow& target, const std::vector<ServerConnectionRow>& targets);

// The server types a playlist is synced to: the distinct types of its links
// in the order they first appear, else its sync target, else none.
QStringList playlistSyncedServerTypes(const Playlist& playlist);
// "<prefix><label>, <label>…", or an empty text when it is synced nowhere.
QString playlistSyncedToText(const Playlist& playlist, const QString& prefix);

// Why a push did not happen, in the words the playlist page shows.
QString pushOfflineMessage(const QString& serverType);
QString pushNoServerMessage(const QString& serverType);
QString pushNoOwnerMessage(const QString& serverType);
QString pushRejectedMessage(const QString& serverType);
// The push control's tooltip with no target.
inline const QString kNoPushTargetTooltip =
    QStringLiteral("No server to push to. Add a server in Settings → Server Integrations.");

}  // namespace vlx::servers
