/*
 * Copies ids from the media servers into library rows that hold different ones. It first reads
 * every usable server into maps keyed by file path, then compares episodes and films with those
 * maps in two separate passes. A row is changed only if the names agree as well, which guards
 * against a wrong match on the server. Each pass collects its changes before writing them
 * together, and the episode pass is finished before the films are read.
 */
#include "app/match_audit/server_match_pull.h"

#include "app/catalog/names/server_match_keys.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/server_identify.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_scan_rules.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_connection_factory.h"

#include <QDebug>
#include <QHash>

#include <map>

namespace vlx::match_audit {

namespace {

using servers::ServerMediaItem;

// The ids here are either absent or non-zero, because zeros are dropped when the map is filled;
// the film pass relies on that and tests presence alone.
struct ServerFilm {
    QString title;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
};

// Zero is treated like a missing id, so it cannot overwrite a real one.
bool nonZero(const std::optional<qint64>& id) {
    return id && *id != 0;
}

}  // namespace

Result<PulledMatches> pullServerMatches(LibraryDatabase& database, const servers::SavedServerConnections& connections,
                                        const SeriesNameLookup& seriesName) {
    auto rows = database.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    QHash<QString, qint64> showIdByPath;
    std::vector<ServerShowRef> shows;
    QHash<QString, ServerFilm> filmByPath;
    for (const ServerConnectionRow& row : *rows) {
        // Rows of other server types, and those that yield no connection, are passed over without
        // an error.
        if (!servers::isLibraryServerType(row.serverType)) continue;
        auto connection = connections.connectionForRow(row);
        if (!connection || !*connection) continue;
        auto items = readAllServerItems(**connection);
        if (!items) {
            // One unreadable server does not stop the pull: the others still count, so a
            // successful result may cover only some servers. A database error, in contrast, ends
            // it.
            qWarning().noquote() << u"MatchChecker.pullServerMatches: " + row.name + u": " + items.error().message();
            continue;
        }
        for (const ServerMediaItem& item : *items) {
            const QString path = item.filePath.value_or(QString());
            if (path.isEmpty()) continue;
            if (item.type == u"TV") {
                // Only the show's own id names a series; the episode's is not one.
                if (!nonZero(item.showTvdbId)) continue;
                // When two servers list the same path, the later one replaces the earlier here,
                // while `shows` keeps both for the lookup by path tail.
                showIdByPath.insert(path, *item.showTvdbId);
                shows.push_back({*item.showTvdbId, path, QString()});
            } else if (nonZero(item.tmdbId) || nonZero(item.tvdbId)) {
                // Every item not typed "TV" lands here if it has an id.
                filmByPath.insert(path, {item.title, nonZero(item.tmdbId) ? item.tmdbId : std::nullopt,
                                         nonZero(item.tvdbId) ? item.tvdbId : std::nullopt});
            }
        }
    }
    PulledMatches pulled;
    if (!showIdByPath.isEmpty()) {
        const QHash<QString, std::optional<qint64>> showIdByTail = seriesIdByPathTail(shows);
        auto episodes = database.run([](DbSession& session) { return allLibraryEpisodes(session); });
        if (!episodes) return tl::make_unexpected(episodes.error().message);
        // Remembers each lookup, including those that found no name, so a series with many
        // episodes is asked for once.
        std::map<qint64, std::optional<QString>> names;
        std::vector<PulledEpisodeMatch> entries;
        std::map<qint64, LibraryEpisode> read;
        for (const LibraryEpisode& episode : *episodes) {
            // The pull corrects an existing series id; it does not fill in a missing one.
            if (!episode.seriesTvdbId) continue;
            std::optional<qint64> serverId;
            // The exact path wins. The tail helps when the server mounts the same folder
            // elsewhere, such as /data/Show/e1.mkv against /mnt/Show/e1.mkv.
            if (showIdByPath.contains(episode.filePath)) {
                serverId = showIdByPath.value(episode.filePath);
            } else if (const auto tail = showIdByTail.constFind(pathTailKey(episode.filePath));
                       tail != showIdByTail.cend()) {
                serverId = *tail;
            }
            // Covers a file no server knows and a tail without a single id; the test must come
            // before the dereference.
            if (!nonZero(serverId) || *serverId == *episode.seriesTvdbId) continue;
            if (!names.count(*serverId)) names[*serverId] = seriesName(*serverId);
            const std::optional<QString>& name = names[*serverId];
            if (!name || !serverNamesAgree(episode.showName.value_or(QString()), *name)) continue;
            entries.push_back({episode.id, *serverId});
            read.emplace(episode.id, episode);
        }
        if (!entries.empty()) {
            auto written = database.run([&entries, &read](DbSession& session) {
                return session.transaction([&]() { return writePulledEpisodeMatches(session, entries, read); });
            });
            if (!written) return tl::make_unexpected(written.error().message);
            pulled.episodes = static_cast<int>(entries.size());
        }
    }
    if (!filmByPath.isEmpty()) {
        // The episode matches are already committed at this point, so an error in the film pass
        // returns without undoing them.
        auto films = database.run([](DbSession& session) { return allLibraryMovies(session); });
        if (!films) return tl::make_unexpected(films.error().message);
        std::vector<PulledMovieMatch> entries;
        std::map<qint64, LibraryMovie> read;
        for (const LibraryMovie& film : *films) {
            if ((!film.tmdbId && !film.tvdbId) || !filmByPath.contains(film.filePath)) continue;
            // operator[] would insert a blank film for an unknown path, which is why `contains` is
            // checked first.
            const ServerFilm& server = filmByPath[film.filePath];
            // An id the library lacks counts as different, and one the server lacks is not
            // cleared. Library TMDB 100 without TVDB, against server TMDB 100 and TVDB 300, gives
            // an entry with TVDB 300 alone.
            const bool newTvdb = server.tvdbId && server.tvdbId != film.tvdbId;
            const bool newTmdb = server.tmdbId && server.tmdbId != film.tmdbId;
            if (!newTvdb && !newTmdb) continue;
            if (!serverNamesAgree(film.title.value_or(QString()), server.title)) continue;
            entries.push_back(
                {film.id, newTmdb ? server.tmdbId : std::nullopt, newTvdb ? server.tvdbId : std::nullopt});
            read.emplace(film.id, film);
        }
        if (!entries.empty()) {
            auto written = database.run([&entries, &read](DbSession& session) {
                return session.transaction([&]() { return writePulledMovieMatches(session, entries, read); });
            });
            if (!written) return tl::make_unexpected(written.error().message);
            pulled.films = static_cast<int>(entries.size());
        }
    }
    return pulled;
}

}  // namespace vlx::match_audit
