/*
 * Looks up one cached series and trims its overview; a failed read returns the error, while a
 * missing row or blank text is a successful empty result.
 */
#include "app/browse/tvshows/series_overview.h"

#include "app/db/tables/series_episode_caches.h"

namespace vlx {

DbResult<std::optional<QString>> seriesOverview(DbSession& session, qint64 seriesTvdbId) {
    auto series = cachedSeriesById(session, seriesTvdbId);
    if (!series) return tl::make_unexpected(series.error());
    if (!*series) return std::optional<QString>();
    const QString overview = (*series)->overview.value_or(QString()).trimmed();
    return overview.isEmpty() ? std::optional<QString>() : std::optional<QString>(overview);
}

}  // namespace vlx
