#pragma once

#include "app/base/result.h"

#include <QString>

#include <memory>
#include <optional>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;
class VlxSecureStorage;

// How a push ended: written, or why not in the words the playlist pane shows.
struct PlaylistPushResult {
    bool ok = false;
    std::optional<QString> message;  // present exactly when not ok
};

// Makes one saved Plex, Jellyfin or Emby server hold a copy of a playlist
// with the same files in the same order. The first push to a server writes a
// new server playlist; later pushes to that server empty the copy recorded for
// it and fill it again. A push never touches a playlist of the server that
// this program did not record for that very server: an old link that names no
// server is followed only when the server's playlist of that id carries the
// playlist's name, and a copy gone from the server is written anew. Only the
// pushed playlist's link columns change in the library. Blocking (database,
// secure store, network): call it on a worker thread.
class PlaylistPusher {
public:
    PlaylistPusher(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<VlxSecureStorage> secrets,
                   const SettingsStore& settings, const Clock& clock);

    // To the connection with this id, else the first one of the server type.
    // Every failure of the push itself comes back in the result; only a
    // failure to read the library or the secure store is an error.
    Result<PlaylistPushResult> pushPlaylistToServer(qint64 playlistId, const QString& serverType,
                                                    qint64 connectionId) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<VlxSecureStorage> secrets_;
    const SettingsStore& settings_;
    const Clock& clock_;
};

}  // namespace vlx
