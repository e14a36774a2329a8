#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <optional>

namespace vlx {

class DbSession;

// The overview of a cached series with the surrounding white space removed;
// none for no series row or an empty text. Blocks on the database.
DbResult<std::optional<QString>> seriesOverview(DbSession& session, qint64 seriesTvdbId);

}  // namespace vlx
