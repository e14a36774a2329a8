#pragma once

#include "app/library/metadata/media_server_connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class VlxSecureStorage;
struct ServerConnectionRow;

// One episode of a media server's episode list.
struct ServerEpisodeEntry {
    int episodeNumber = 0;
    QString name;      // the episode title, else the item title, else empty
    QString overview;  // the summary, or empty
};

// The secret stored under a key, or nothing when there is none.
using ServerTokenReader = std::function<std::optional<QString>(const QString& key)>;
// Reads the tokens from the secure store; a store that cannot be read is
// logged and gives nothing.
ServerTokenReader secureStoreTokens(std::shared_ptr<VlxSecureStorage> store);

// The connection that reads episode lists from a saved server: a Plex,
// Jellyfin, Emby or Tautulli connection by `server_type` with the row's
// address, certificate settings and the token stored under `token_key`.
// Nothing for a row without a stored token; nothing and a log line for
// another server type.
std::unique_ptr<MediaServerConnection> buildMetadataConnection(const ServerConnectionRow& row,
                                                               const ServerTokenReader& tokens, const HttpClient& http);

// The show whose title (lower case, trimmed) equals the name, else the first
// whose title begins with it, else the first show; nothing for no shows.
std::optional<MediaServerItem> pickBestShow(const QString& showName, const std::vector<MediaServerItem>& shows);

// Episode titles and overviews from the user's media servers, for the
// features that need them without the hosted metadata service. Reads the saved
// servers anew on every call and asks them one after the other. Blocking;
// call it from a worker thread.
class MetadataSource {
public:
    MetadataSource(LibraryDatabase& database, ServerTokenReader tokens, const HttpClient& http);

    // The episode list of the first server that knows the show and has
    // episodes for it (of `season`, or of every season when none is given), in
    // that server's order and only the items with an episode number. Nothing
    // when no server answers with one; failures are logged, never passed on.
    std::optional<std::vector<ServerEpisodeEntry>> fetchEpisodeList(const QString& showName,
                                                                    std::optional<int> season) const;

private:
    LibraryDatabase& database_;
    ServerTokenReader tokens_;
    const HttpClient& http_;
};

}  // namespace vlx
