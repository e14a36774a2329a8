#pragma once

#include <QString>

namespace vlx::servers {

class SavedServerConnections;

// What "Watch here" does for a disputed item of a saved server.
enum class ServerPlaybackKind {
    offline,       // online mode is off: nothing read, nothing sent
    noConnection,  // no saved server of that name and type with a token
    noFile,        // the server has no file to stream for the item
    play,          // open the player on `address`
};

struct ServerPlayback {
    ServerPlaybackKind kind = ServerPlaybackKind::noConnection;
    QString noticeTitle;
    QString noticeText;
    QString address;      // the stream, token in its query: never log or show it
    QString windowTitle;  // "<title> — from <Kind>"
};

// The item a match issue names on its server.
struct ServerPlaybackItem {
    QString serverType;
    QString serverName;
    QString serverGuid;  // the server's key of the item; may be empty
    QString serverTitle;
    QString localTitle;
};

// Decides how to play the server's own file of an item: the direct stream of
// the saved server whose name and type are the (Plex: the item's
// first part with "X-Plex-Token"; Jellyfin and Emby: "/Videos/<key>/stream"),
// or the notice that says why not. Blocking (secure store, Plex look-up):
// call it on a worker.
ServerPlayback playFromServer(const SavedServerConnections& connections, bool onlineModeOn,
                              const ServerPlaybackItem& item);

}  // namespace vlx::servers
