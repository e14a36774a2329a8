#pragma once

#include "app/servers/item_reads/media_server_connection.h"

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One episode of a media server's episode list.
struct ServerEpisodeEntry {
    int episodeNumber = 0;
    QString name;      // the episode title, else the item title, else empty
    QString overview;  // the summary, or empty
};

// The show whose title (lower case, trimmed) equals the name, else the first
// whose title begins with it, else the first show; nothing for no shows.
std::optional<MediaServerItem> pickBestShow(const QString& showName, const std::vector<MediaServerItem>& shows);

// Episode titles and overviews from the user's media servers, for the
// features that need them without the hosted metadata service. Reads the saved
// servers (connectionForRow) anew on every call and asks them one after the
// other; a server of another type is logged and skipped, as is one whose token
// could not be read. Blocking; call it from a worker thread.
class MetadataSource {
public:
    MetadataSource(LibraryDatabase& database, SecretReader secrets, const HttpClient& http);

    // The episode list of the first server that knows the show and has
    // episodes for it (of `season`, or of every season when none is given), in
    // that server's order and only the items with an episode number. Nothing
    // when no server answers with one; failures are logged, never passed on.
    std::optional<std::vector<ServerEpisodeEntry>> fetchEpisodeList(const QString& showName,
                                                                    std::optional<int> season) const;

private:
    LibraryDatabase& database_;
    SecretReader secrets_;
    const HttpClient& http_;
};

}  // namespace vlx
