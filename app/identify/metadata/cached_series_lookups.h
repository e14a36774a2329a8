#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/match_id_text.h"

#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// Look-ups of the TV views in the local copy of the series records, so that a
// view shows what the service said without asking it again.

// The first cached episode of the series with that season and episode number.
DbResult<std::optional<CachedEpisode>> cachedEpisodeOf(DbSession& session, qint64 seriesTvdbId, int season,
                                                       int episode);

// The library's series (those its episodes are matched to) whose TheTVDB
// record carries no TMDB id, with the counts of those that do and of those
// not checked yet.
DbResult<SeriesWithoutTmdbList> readSeriesWithoutTmdbList(DbSession& session);

}  // namespace vlx
