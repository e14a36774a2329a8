/*
 * Answers questions about series from the local database alone. Each function passes a failed
 * query on as its error, and an absent record is a success with nothing in it.
 */
#include "app/identify/metadata/cached_series_lookups.h"

#include "app/db/db_session.h"

#include <algorithm>

namespace vlx {

DbResult<std::optional<CachedEpisode>> cachedEpisodeOf(DbSession& session, qint64 seriesTvdbId, int season,
                                                       int episode) {
    auto episodes = cachedEpisodesOfSeries(session, seriesTvdbId);
    if (!episodes) return tl::make_unexpected(episodes.error());
    const auto found = std::find_if(episodes->begin(), episodes->end(), [&](const CachedEpisode& cached) {
        return cached.season == season && cached.episode == episode;
    });
    // An episode that is not cached is an empty optional inside a successful result, so callers
    // must check both levels.
    if (found == episodes->end()) return std::optional<CachedEpisode>();
    return std::optional<CachedEpisode>(std::move(*found));
}

DbResult<SeriesWithoutTmdbList> readSeriesWithoutTmdbList(DbSession& session) {
    // A library series without a `cached_series` row appears only in this set, so
    // `buildSeriesWithoutTmdbList` needs both the set and the summaries to see it.
    QSet<qint64> librarySeries;
    auto listed = session.query(
        "SELECT DISTINCT series_tvdb_id FROM library_episodes WHERE series_tvdb_id IS NOT NULL AND series_tvdb_id > 0",
        {}, [&](const ResultRow& row) {
            librarySeries.insert(row.integer(0));
            return true;
        });
    if (!listed) return tl::make_unexpected(listed.error());
    auto cached = session.select<CachedSeriesTable>(
        "SELECT * FROM cached_series WHERE tvdb_id IN (SELECT series_tvdb_id FROM library_episodes)");
    if (!cached) return tl::make_unexpected(cached.error());
    std::vector<CachedSeriesSummary> summaries;
    summaries.reserve(cached->size());
    for (const CachedSeriesTableData& row : *cached) {
        summaries.push_back({row.tvdbId, row.tmdbId, row.name, row.firstAired, row.slug, row.remoteIdsCheckedAt});
    }
    return buildSeriesWithoutTmdbList(librarySeries, summaries);
}

}  // namespace vlx
