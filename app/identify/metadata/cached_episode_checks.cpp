/*
 * Counts a series' `cached_episodes` rows and compares with zero; a failed query returns its
 * error, not an empty cache.
 */
#include "app/identify/metadata/cached_episode_checks.h"

#include "app/db/queries/library_finders.h"

namespace vlx {

DbResult<bool> seriesHasNoCachedEpisodes(DbSession& session, qint64 seriesTvdbId) {
    auto count =
        countBySql(session, "SELECT COUNT(id) AS n FROM cached_episodes WHERE series_tvdb_id = ?", {seriesTvdbId});
    if (!count) return tl::make_unexpected(count.error());
    return *count == 0;
}

}  // namespace vlx
