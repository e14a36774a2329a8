#pragma once

#include "app/base/result.h"
#include "app/servers/server_request.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx::servers {

struct PlaylistPushTarget;

// One file of a playlist by the paths the server may report it under: the
// path the connection's media path prefix makes of it, then the path as it is
// kept here, looked for second (the same text twice is looked for once).
struct ServerPlaylistFile {
    QString mappedPath;
    QString storedPath;
};

// A playlist as a server takes it: its name and its files in playing order.
struct ServerPlaylist {
    QString name;
    std::vector<ServerPlaylistFile> files;
};

// What the server holds after a push: the id of its new playlist and the
// files it does not know under either path (left out of that playlist), by
// their stored paths.
struct ServerPlaylistPushed {
    QString serverPlaylistId;
    std::vector<QString> missingFiles;
};

// A playlist this program wrote on the target's server before, to be emptied
// and filled again. `recordedForServer` says the id was recorded for exactly
// this saved server; an id recorded without naming a server (older data) is
// taken only when the server's playlist of that id also carries this name.
struct ServerPlaylistCopy {
    QString id;
    bool recordedForServer = false;
};

// Writes the playlist on the target's server: into `copy` when the server
// holds it as a playlist (every entry removed, then the items added), else as
// a new server playlist of the server's own items for these files. A copy the
// server no longer has, or whose id names something else there, is never
// touched: a new playlist is written instead. Plex: each file's item asked
// for by path ("/library/all?file="), the machine identifier (the push goes
// on without it), then POST "/playlists" with one "server://" address per
// item. Jellyfin and Emby: the target's user, the path index of that user's
// items, then POST "/Playlists" owned by that user. Refused with a sentence
// when the target has no user (Jellyfin, Emby), when a request fails or the
// server holds none of the files; nothing is written then. A new playlist
// whose id the server does not answer leaves `serverPlaylistId` empty.
// Blocking; on a worker.
Result<ServerPlaylistPushed> pushPlaylistToTarget(const ServerPlaylist& playlist, const PlaylistPushTarget& target,
                                                  ServerCertificateOptions certificate,
                                                  const std::optional<ServerPlaylistCopy>& copy = std::nullopt);

// "None of the <n> files were found on the server. ...": why a push wrote nothing.
QString noFilesOnServerText(qsizetype fileCount);

}  // namespace vlx::servers
