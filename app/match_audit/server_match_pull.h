#pragma once

#include "app/base/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

// How many library rows took the servers' match.
struct PulledMatches {
    int episodes = 0;
    int films = 0;

    bool operator==(const PulledMatches&) const = default;
};

// The name of the series with this TheTVDB id; nothing when unknown.
using SeriesNameLookup = std::function<std::optional<QString>(qint64 seriesTvdbId)>;

// Pulls the ids the servers hold into the library where the library has
// other ids ("Pull from servers"), from every saved Plex, Jellyfin and Emby
// server with a token. An episode row with a series id takes its file's
// show id from the server (by path, else by its last folder and file name
// when that names one id only) when the named series agrees with the row's
// show; the episode's own ids are never taken for a series'. A film row with
// an id takes the server's differing TMDB or TVDB id when the server's title
// agrees with the row's. Names agree by `serverNamesAgree`, as in the
// server pre-pass of identification; each kind is written in one
// transaction by the pull writers beside it, with the status "Matched".
// Blocking: call it on a worker.
Result<PulledMatches> pullServerMatches(LibraryDatabase& database, const servers::SavedServerConnections& connections,
                                        const SeriesNameLookup& seriesName);

}  // namespace vlx::match_audit
