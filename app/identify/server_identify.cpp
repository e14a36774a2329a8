/*
 * Matches local episode and film rows with what the saved media servers already know, using file
 * paths as the link. ServerPrePass drives it: readServerItems gathers paths and ids in memory,
 * then the two match methods compare them with the library rows, look up names or details and
 * write in one transaction each. The look-ups run on several threads and end before that
 * transaction opens, so each UPDATE tests again that its row is still open. The set of series not
 * found is shared by those threads behind a mutex. The two free writers save pulled ids over rows
 * their caller has read.
 */
#include "app/identify/server_identify.h"

#include "app/identify/metadata/metadata_transport.h"

#include "app/catalog/names/match_status.h"
#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/record_readers.h"
#include "app/core/background_work_gate.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>
#include <QSet>

#include <exception>
#include <future>

namespace vlx {
namespace {

// The progress line and the stop check come every this many server items.
constexpr qint64 kItemsPerCheck = 128;
// Metadata look-ups run this many at a time.
constexpr std::size_t kFetchesAtOnce = 6;

bool isIdentifyingServerType(const QString& type) {
    return type == u"plex" || type == u"jellyfin" || type == u"emby";
}

bool isPositive(const std::optional<qint64>& id) {
    return id && *id > 0;
}

// The callback may be empty, as in the default argument of readServerItems, and calling an empty
// std::function throws.
void report(const ServerProgress& progress, const QString& line) {
    if (progress) progress(line);
}

QString lookupFailureText(const NetworkFailure& failure) {
    return failure.text.isEmpty() ? QStringLiteral("the metadata service could not be reached") : failure.text;
}

// Runs `fetch` for every input, at most kFetchesAtOnce at a time, each batch
// after `beforeBatch(done)` gave true; keeps each found result with its input.
// The first failure of a batch ends the fetching with that failure.
template <class In, class Out, class Fetch, class BeforeBatch>
Result<std::vector<std::pair<const In*, Out>>> fetchInBatches(const std::vector<In>& inputs, Fetch fetch,
                                                                             BeforeBatch beforeBatch) {
    std::vector<std::pair<const In*, Out>> found;
    // With 14 inputs the batches are 0-5, 6-11 and 12-13, and `beforeBatch` gets 0, 6 and 12, the
    // number of inputs already done.
    for (std::size_t start = 0; start < inputs.size(); start += kFetchesAtOnce) {
        // A refusal is not a failure: the results so far are returned, and the match methods still
        // write them.
        if (!beforeBatch(start)) break;
        const std::size_t end = std::min(inputs.size(), start + kFetchesAtOnce);
        std::vector<std::future<Result<std::optional<Out>>>> batch;
        for (std::size_t i = start; i < end; ++i) {
            // std::launch::async starts each fetch on its own thread at once. The threads hold
            // references to `fetch` and `inputs`, which works because all futures are waited for
            // before this function returns.
            batch.push_back(std::async(std::launch::async, [&fetch, &input = inputs[i]] {
                try {
                    return fetch(input);
                } catch (const std::exception& error) {
                    // An exception becomes an ordinary failure here; otherwise get() would rethrow
                    // it in the calling thread, past the Result checks.
                    return Result<std::optional<Out>>(tl::unexpect, QString::fromUtf8(error.what()));
                }
            }));
        }
        std::optional<QString> failure;
        for (std::size_t i = start; i < end; ++i) {
            auto result = batch[i - start].get();
            if (!result && !failure) failure = result.error();
            // The result points into `inputs`, so that vector must outlive it and must not grow
            // meanwhile. A fetch that succeeded with nothing is left out, so callers cannot tell
            // it from an input that was never fetched.
            if (result && *result) found.emplace_back(&inputs[i], std::move(**result));
        }
        if (failure) return tl::make_unexpected(*failure);
    }
    return found;
}

}  // namespace

// `c_` is declared before `onlineMode_` and so is filled first; with the members in the other
// order this read would fail.
ServerIdentify::ServerIdentify(Collaborators collaborators)
    : c_(std::move(collaborators)), onlineMode_(readUseOnlineMode(c_.settings)) {}

Result<ServerPrePassCounts> ServerIdentify::ServerPrePass(const ServerProgress& progress,
                                                                         std::stop_token stop) {
    if (!onlineMode_) return ServerPrePassCounts{};
    const ServerItems items = readServerItems(progress, stop);
    if (stop.stop_requested()) return ServerPrePassCounts{};
    const auto episodes = matchServerShows(items.shows, progress, stop);
    if (!episodes) return tl::make_unexpected(episodes.error());
    // Films come first in the counts, then episodes; a stop here still reports the episodes
    // already written.
    if (stop.stop_requested()) return ServerPrePassCounts{0, *episodes};
    const auto films = matchServerMovies(items.films, progress, stop);
    if (!films) return tl::make_unexpected(films.error());
    return ServerPrePassCounts{*films, *episodes};
}

// Errors are logged, not returned, so an empty result can mean either that nothing was usable or
// that the read failed.
ServerItems ServerIdentify::readServerItems(const ServerProgress& progress, std::stop_token stop) {
    ServerItems gathered;
    const auto servers = c_.database.run([](DbSession& session) { return allServerConnections(session); });
    if (!servers) {
        qWarning().noquote() << u"[ServerIdentify] connection load failed: " + servers.error().message;
        return gathered;
    }
    for (const ServerConnectionRow& server : *servers) {
        if (!isIdentifyingServerType(server.serverType)) continue;
        auto connection = connectionForRow(server, c_.secrets, c_.http);
        if (!connection) {
            // The store cannot be read now: no later server can be either.
            qWarning().noquote() << u"[ServerIdentify] connection load failed: " + connection.error();
            return gathered;
        }
        if (!*connection) continue;
        report(progress, u"reading " + server.name + u"\u2026");
        const auto libraries = (*connection)->getLibraries();
        if (!libraries) {
            qWarning().noquote() << u"[ServerIdentify] " + server.name + u" enumerate failed: " + libraries.error();
            continue;
        }
        for (const MediaServerLibrary& library : *libraries) {
            // The count starts anew in each library and includes items that are not kept. The
            // check falls on 0, 128 and 256, shown as items 1, 129 and 257.
            qint64 number = 0;
            bool stopped = false;
            const auto read = (*connection)->getLibraryItems(library.id, [&](const ServerLibraryPage& page) {
                for (const ServerLibraryItem& item : page.items) {
                    if (number % kItemsPerCheck == 0) {
                        if (stop.stop_requested() || !c_.gate.waitIfPaused(stop)) {
                            stopped = true;
                            return false;
                        }
                        report(
                            progress,
                            QStringLiteral("reading %1 \u2014 %2/%3").arg(server.name).arg(number + 1).arg(page.total));
                    }
                    ++number;
                    if (!item.path || item.path->isEmpty()) continue;
                    if (item.kind == ServerLibraryItem::Kind::tv) {
                        if (isPositive(item.tvdbId))
                            gathered.shows.push_back({*item.tvdbId, *item.path, item.showTitle});
                    } else if (isPositive(item.tmdbId) || isPositive(item.tvdbId)) {
                        gathered.films.push_back({*item.path, item.title, item.tmdbId, item.tvdbId});
                    }
                }
                return true;
            });
            // Tested before `read`, so that ending the pages early through the callback is not
            // logged as a failed server.
            if (stopped) return gathered;
            if (!read) {
                qWarning().noquote() << u"[ServerIdentify] " + server.name + u" enumerate failed: " + read.error();
                // Gives up only the remaining libraries of this server; the loop goes on with the
                // next server.
                break;
            }
        }
    }
    return gathered;
}

Result<int> ServerIdentify::matchServerShows(const std::vector<ServerShowRef>& shows,
                                                            const ServerProgress& progress, std::stop_token stop) {
    if (shows.empty()) return 0;
    QHash<QString, qint64> byPath;
    for (const ServerShowRef& show : shows) byPath.insert(show.path, show.tvdbId);
    const auto byTail = seriesIdByPathTail(shows);

    const auto rows = c_.database.run([](DbSession& session) { return allLibraryEpisodes(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    // The pointers lead into `rows`, which must stay alive and unchanged until the write below is
    // over.
    std::map<qint64, const LibraryEpisode*> index;
    std::vector<EpisodePathRef> unmatched;
    for (const LibraryEpisode& row : *rows) {
        index.emplace(row.id, &row);
        if (!row.seriesTvdbId) unmatched.push_back({row.filePath, row.id});
    }
    // Only rows without a series are offered; an episode absent from the result could not be tied
    // to a server series.
    const QHash<qint64, qint64> bySeries = seriesIdsForEpisodes(unmatched, byPath, byTail);
    if (bySeries.isEmpty()) return 0;

    SeriesNames names;
    // Without a service to ask, the server's own name of each series stands
    // in for the service's, so the names-agree check still guards the match.
    const bool serviceAsked = !hostedLookUpsUnavailable(c_.settings);
    QHash<qint64, QString> serverNames;
    for (const ServerShowRef& show : shows)
        if (!show.showName.isEmpty() && !serverNames.contains(show.tvdbId)) serverNames.insert(show.tvdbId, show.showName);
    std::vector<qint64> toFetch;
    QSet<qint64> seen;
    // `seen` makes this one look-up per series: 40 episodes of 2 series cause at most 2 fetches.
    for (const EpisodePathRef& episode : unmatched) {
        const auto series = bySeries.constFind(episode.id);
        if (series == bySeries.cend() || seen.contains(*series)) continue;
        seen.insert(*series);
        if (!serviceAsked) {
            if (const auto name = serverNames.constFind(*series); name != serverNames.cend()) names.insert(*series, *name);
            continue;
        }
        // No name is stored for such a series, so the write loop passes over its episodes.
        if (knownNotFound(*series)) continue;
        const auto cached =
            c_.database.run([id = *series](DbSession& session) { return cachedSeriesById(session, id); });
        if (!cached) return tl::make_unexpected(cached.error().message);
        if (*cached)
            names.insert(*series, (*cached)->name);
        else
            toFetch.push_back(*series);
    }
    const auto fetched = fetchInBatches<qint64, QString>(
        toFetch, [this](qint64 id) { return fetchServerSeriesName(id); },
        [&](std::size_t done) {
            if (stop.stop_requested()) return false;
            report(progress, QStringLiteral("matching shows \u2014 %1/%2").arg(done).arg(toFetch.size()));
            return true;
        });
    // No episode row has changed yet at this point, but series that the look-ups put in the cache
    // stay there.
    if (!fetched) return tl::make_unexpected(fetched.error());
    for (const auto& [id, name] : *fetched) names.insert(*id, name);

    // Only still-unmatched rows change, and only these two columns, so a scan
    // that wrote the row while the names were looked up loses nothing.
    const auto written = c_.database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            int count = 0;
            for (const EpisodePathRef& episode : unmatched) {
                const auto series = bySeries.constFind(episode.id);
                if (series == bySeries.cend()) continue;
                const auto name = names.constFind(*series);
                const auto row = index.find(episode.id);
                // The name is missing when, for example, the service did not know the series or a
                // stop came before its look-up. The row stays unmatched and can be tried in a
                // later run.
                if (name == names.cend() || row == index.end()) continue;
                // A row without a show name is compared as an empty string, not skipped
                // beforehand.
                if (!serverNamesAgree(row->second->showName.value_or(QString()), *name)) continue;
                auto changed =
                    session.write(QByteArrayLiteral("UPDATE library_episodes SET series_tvdb_id = ?, "
                                                    "match_status = ? WHERE id = ? AND series_tvdb_id IS NULL"),
                                  {*series, kMatchedStatus, episode.id},
                                  {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
                if (!changed) return tl::make_unexpected(changed.error());
                // Adds what the write reports, not one per pass, so a row that took a series
                // meanwhile and fails the WHERE test is not counted.
                count += *changed;
            }
            return count;
        });
    });
    if (!written) return tl::make_unexpected(written.error().message);
    return *written;
}

Result<int> ServerIdentify::matchServerMovies(const std::vector<ServerMovieRef>& films,
                                                             const ServerProgress& progress, std::stop_token stop) {
    if (films.empty()) return 0;
    QHash<QString, ServerMovieRef> byPath;
    for (const ServerMovieRef& film : films) byPath.insert(film.path, film);

    const auto rows = c_.database.run([](DbSession& session) { return allLibraryMovies(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    // Ties a local row to the server film at its path. The fetched results point into the vector
    // of these, so it must be complete before the fetch starts.
    struct Remembered {
        qint64 rowId = 0;
        ServerMovieRef film;
    };
    std::vector<Remembered> remembered;
    for (const LibraryMovie& row : *rows) {
        if (row.posterUrl && !row.posterUrl->isEmpty()) continue;
        if (const auto film = byPath.constFind(row.filePath); film != byPath.cend())
            remembered.push_back({row.id, *film});
    }
    if (remembered.empty()) return 0;

    // Without a service to ask, the server's ids are taken without details.
    const bool serviceAsked = !hostedLookUpsUnavailable(c_.settings);
    const auto fetched = fetchInBatches<Remembered, ServerMovieDetails>(
        remembered,
        [this, serviceAsked](const Remembered& entry) -> Result<std::optional<ServerMovieDetails>> {
            // This is an empty details value, not nothing: fetchInBatches drops a nothing, and the
            // film's ids would then not be written either.
            if (!serviceAsked) return std::optional(ServerMovieDetails{});
            // When the service is asked, a film without details is dropped here, so its row keeps
            // its ids and status and can come up again in the next run.
            return fetchServerMovieDetails(entry.film);
        },
        [&](std::size_t done) {
            if (stop.stop_requested()) return false;
            report(progress, QStringLiteral("matching movies \u2014 %1/%2").arg(done).arg(remembered.size()));
            return true;
        });
    if (!fetched) return tl::make_unexpected(fetched.error());
    if (fetched->empty()) return 0;

    // Each value replaces the stored one only when the server or the service
    // gave one; a row that got poster art meanwhile is left alone.
    const auto written = c_.database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            int count = 0;
            for (const auto& [entry, details] : *fetched) {
                const ServerMovieRef& film = entry->film;
                // COALESCE takes its first non-null argument: with a stored running time of 95 and
                // none from the service, 95 stays. An empty overview is bound as null for this
                // reason, since an empty string would count as a value and wipe the stored text.
                auto changed = session.write(
                    QByteArrayLiteral(
                        "UPDATE library_movies SET tmdb_id = COALESCE(?, tmdb_id), "
                        "tvdb_id = COALESCE(?, tvdb_id), poster_url = COALESCE(?, poster_url), "
                        "overview = COALESCE(?, overview), runtime_minutes = COALESCE(?, runtime_minutes), "
                        "genres_json = COALESCE(?, genres_json), match_status = ? "
                        "WHERE id = ? AND (poster_url IS NULL OR poster_url = '')"),
                    {toSqlValue(film.tmdbId), toSqlValue(film.tvdbId), toSqlValue(details.posterUrl),
                     details.overview.isEmpty() ? SqlValue{} : SqlValue{details.overview},
                     toSqlValue(details.runtimeMinutes), toSqlValue(details.genresJson), kMatchedStatus, entry->rowId},
                    {{QStringLiteral("library_movies"), TableChangeKind::Update}});
                if (!changed) return tl::make_unexpected(changed.error());
                count += *changed;
            }
            return count;
        });
    });
    if (!written) return tl::make_unexpected(written.error().message);
    return *written;
}

// A failure ends the fetching but is not remembered, so the series can be asked for again; only a
// clear "no such series" answer goes into the not-found set.
Result<std::optional<QString>> ServerIdentify::fetchServerSeriesName(qint64 seriesId) {
    const auto record = c_.proxy.seriesDetails(seriesId);
    if (!record) return tl::make_unexpected(lookupFailureText(record.error()));
    if (!*record) {
        rememberNotFound(seriesId);
        return std::nullopt;
    }
    const QString name = (*record)->nameAsWritten.trimmed();
    if (const std::optional<QString>& poster = (*record)->imageUrl) {
        CachedSeriesTableData series;
        series.tvdbId = seriesId;
        // The cache gets a placeholder such as "Series 42" when the service gives no name, but the
        // caller still receives the empty name.
        series.name = name.isEmpty() ? QStringLiteral("Series %1").arg(seriesId) : name;
        series.posterUrl = poster;
        if (const auto saved = saveCachedSeries(c_.database, series); !saved)
            return tl::make_unexpected(saved.error().message);
    }
    return name;
}

// The service is asked by TheTVDB id only, so a film that the server knows just by its TMDB id
// gives nothing, without a request.
Result<std::optional<ServerMovieDetails>> ServerIdentify::fetchServerMovieDetails(
    const ServerMovieRef& ids) {
    if (!isPositive(ids.tvdbId)) return std::nullopt;
    auto record = c_.proxy.filmDetails(*ids.tvdbId);
    if (!record) return tl::make_unexpected(lookupFailureText(record.error()));
    if (!*record) return std::nullopt;
    FilmRecord& film = **record;
    // The braces fill the struct by position: genres, poster, overview, running time. Swapping two
    // text values could compile unnoticed.
    ServerMovieDetails details{std::move(film.genresJson), std::move(film.imageUrl), std::move(film.overview),
                               film.runtimeMinutes};
    if (!details.posterUrl && !details.runtimeMinutes && !details.genresJson && details.overview.isEmpty())
        return std::nullopt;
    return details;
}

// Both this and rememberNotFound take the mutex, since the look-ups of one batch can insert at the
// same time.
bool ServerIdentify::knownNotFound(qint64 seriesId) {
    std::lock_guard lock(notFoundMutex_);
    return notFound_.contains(seriesId);
}

void ServerIdentify::rememberNotFound(qint64 seriesId) {
    std::lock_guard lock(notFoundMutex_);
    notFound_.insert(seriesId);
}

// Each entry starts from the row as the pull read it, not from an earlier save in this loop, so
// two entries for one row do not add up. The other fields are as old as `rowsById`, so the read
// and this call belong in one transaction.
DbResult<void> writePulledEpisodeMatches(DbSession& session, const std::vector<PulledEpisodeMatch>& entries,
                                         const std::map<qint64, LibraryEpisode>& rowsById) {
    for (const PulledEpisodeMatch& entry : entries) {
        const auto row = rowsById.find(entry.rowId);
        if (row == rowsById.end()) continue;
        LibraryEpisode changed = row->second;
        changed.seriesTvdbId = entry.seriesTvdbId;
        changed.matchStatus = kMatchedStatus;
        if (auto saved = saveLibraryEpisode(session, changed); !saved) return tl::make_unexpected(saved.error());
    }
    return {};
}

DbResult<void> writePulledMovieMatches(DbSession& session, const std::vector<PulledMovieMatch>& entries,
                                       const std::map<qint64, LibraryMovie>& rowsById) {
    for (const PulledMovieMatch& entry : entries) {
        const auto row = rowsById.find(entry.rowId);
        if (row == rowsById.end()) continue;
        LibraryMovie changed = row->second;
        // An id that the entry lacks leaves the row's own: a stored TMDB id 10 and an entry with
        // only TheTVDB id 20 give a row with both.
        if (entry.tvdbId) changed.tvdbId = entry.tvdbId;
        if (entry.tmdbId) changed.tmdbId = entry.tmdbId;
        changed.matchStatus = kMatchedStatus;
        if (auto saved = saveLibraryMovie(session, changed); !saved) return tl::make_unexpected(saved.error());
    }
    return {};
}

}  // namespace vlx
