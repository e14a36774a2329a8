#pragma once

#include "app/catalog/names/server_match_keys.h"
#include "app/db/db_error.h"
#include "app/servers/item_reads/media_server_connection.h"

#include "app/base/result.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class DbSession;
class HttpClient;
class LibraryDatabase;
class SettingsStore;
class VlxProxy;
struct LibraryEpisode;
struct LibraryMovie;

// What the metadata service tells of a film that a media server identified.
struct ServerMovieDetails {
    std::optional<QString> genresJson;
    std::optional<QString> posterUrl;
    QString overview;
    std::optional<qint64> runtimeMinutes;
};

// The items of the media servers that identification can use.
struct ServerItems {
    std::vector<ServerShowRef> shows;
    std::vector<ServerMovieRef> films;
};

struct ServerPrePassCounts {
    int filmsMatched = 0;
    int episodesMatched = 0;
};

// Reports a detail line of the step's progress.
using ServerProgress = std::function<void(const QString& line)>;

// The "servers" step of the library identification run: before any online
// look-up, takes what the user's Plex, Jellyfin and Emby servers already know.
// Local episodes without a series are tied to a server series by file path,
// path tail or a sibling in the same folder, and take its TheTVDB id when the
// local show name agrees with the series name from the metadata service;
// local films without poster art take the ids of the server film with the
// same path, with poster, overview, running time and genres from the service.
//
// `use_online_mode` is read once, when the step is made: a step made while
// online mode was off does nothing until the program starts again (the run
// itself refuses to start while online mode is off). Series ids the service
// did not know are not asked again while the step lives.
// Blocking (servers, the service, the database): call it from a worker thread,
// one run at a time.
class ServerIdentify {
public:
    struct Collaborators {
        LibraryDatabase& database;
        SecretReader secrets;  // the servers' tokens
        const HttpClient& http;
        VlxProxy& proxy;
        const SettingsStore& settings;
        BackgroundWorkGate& gate;
    };

    explicit ServerIdentify(Collaborators collaborators);

    // The whole step: nothing (0, 0) while online mode is off; otherwise the
    // server items, then the episodes, then the films, each part skipped once
    // `stop` is requested. Fails with the text of a database error or a failed
    // look-up; rows written before stay written.
    Result<ServerPrePassCounts> ServerPrePass(const ServerProgress& progress, std::stop_token stop);

    // Every film and series file item of the saved Plex, Jellyfin and Emby
    // servers, in table order. A server without a token or of another type is
    // skipped; one that fails midway is logged and keeps what it gave. Stops
    // at the next 128-item boundary once `stop` is requested.
    ServerItems readServerItems(const ServerProgress& progress = {}, std::stop_token stop = {});

    // The number of episode and film rows matched.
    Result<int> matchServerShows(const std::vector<ServerShowRef>& shows, const ServerProgress& progress,
                                                std::stop_token stop);
    Result<int> matchServerMovies(const std::vector<ServerMovieRef>& films,
                                                 const ServerProgress& progress, std::stop_token stop);

private:
    using SeriesNames = QHash<qint64, QString>;

    // The series' name (possibly empty) as the service gives it, or nothing
    // when it has no such series; a picture address puts the series in the
    // series cache.
    Result<std::optional<QString>> fetchServerSeriesName(qint64 seriesId);
    Result<std::optional<ServerMovieDetails>> fetchServerMovieDetails(const ServerMovieRef& ids);
    bool knownNotFound(qint64 seriesId);
    void rememberNotFound(qint64 seriesId);

    Collaborators c_;
    const bool onlineMode_;
    std::mutex notFoundMutex_;
    QSet<qint64> notFound_;
};

// The writers of a pull of match changes from the servers (the server match
// audit). Each runs inside the transaction that the pull opens, over the rows
// the pull read: an entry whose row is not among them is skipped; the first
// failed save ends the writer with its error.

// Episode entries: (row id, the server's series id).
struct PulledEpisodeMatch {
    qint64 rowId = 0;
    qint64 seriesTvdbId = 0;
};
// Sets `series_tvdb_id` and `match_status` "Matched"; nothing else changes.
DbResult<void> writePulledEpisodeMatches(DbSession& session, const std::vector<PulledEpisodeMatch>& entries,
                                         const std::map<qint64, LibraryEpisode>& rowsById);

// Film entries: (row id, an id only where the server's differs from the row's).
struct PulledMovieMatch {
    qint64 rowId = 0;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
};
// Sets the ids given and `match_status` "Matched"; nothing else changes.
DbResult<void> writePulledMovieMatches(DbSession& session, const std::vector<PulledMovieMatch>& entries,
                                       const std::map<qint64, LibraryMovie>& rowsById);

}  // namespace vlx
