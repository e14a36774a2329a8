#pragma once

#include "app/db/db_error.h"

#include <QtGlobal>

namespace vlx {

class DbSession;

// Whether the episode cache holds no episode of the series. Match confidence
// refreshes such a series once per session.
DbResult<bool> seriesHasNoCachedEpisodes(DbSession& session, qint64 seriesTvdbId);

}  // namespace vlx
