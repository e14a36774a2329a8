#include "app/library/metadata/cached_series_lookups.h"

#include <algorithm>

namespace vlx {

DbResult<std::optional<QString>> cachedSeriesOverview(DbSession& session, qint64 seriesTvdbId) {
    const auto series = cachedSeriesById(session, seriesTvdbId);
    if (!series) return tl::make_unexpected(series.error());
    if (!*series || !(*series)->overview) return std::optional<QString>();
    const QString overview = (*series)->overview->trimmed();
    return overview.isEmpty() ? std::optional<QString>() : std::optional<QString>(overview);
}

DbResult<std::optional<CachedEpisode>> cachedEpisodeOf(DbSession& session, qint64 seriesTvdbId, int season,
                                                       int episode) {
    auto episodes = cachedEpisodesOfSeries(session, seriesTvdbId);
    if (!episodes) return tl::make_unexpected(episodes.error());
    const auto found = std::find_if(episodes->begin(), episodes->end(), [&](const CachedEpisode& cached) {
        return cached.season == season && cached.episode == episode;
    });
    if (found == episodes->end()) return std::optional<CachedEpisode>();
    return std::optional<CachedEpisode>(std::move(*found));
}

}  // namespace vlx
