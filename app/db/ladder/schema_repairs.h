#pragma once

#include "app/db/db_session.h"

namespace vlx {

// Known gaps of older files, mended at every open (and by two ladder steps).

// Adds `quality_verdict` and `quality_score` to the episode and film tables
// when a file lacks them. A failure is logged and the open goes on.
void repairQualityColumns(DbSession& session);

// Moves title overrides kept in the old layout (one `key_type` and a text
// `key_value`) into the current one with separate service ids, also finishing
// a move that was interrupted; rows that cannot be converted are dropped.
// Without an old layout it only makes sure the table exists.
DbResult<void> repairTitleOverrides(DbSession& session);

// Rebuilds the season cache empty when it lacks its `language` column (the
// cached seasons are fetched again when needed); creates it when missing.
DbResult<void> repairSeasonCache(DbSession& session);

// Gives the episode and film tables their unique path index where a file
// lacks it (files created before new files had it): in one transaction per
// table, the rows that repeat a path are removed, keeping the one the user
// matched, and the index is created. A failure is logged and the open goes on.
void repairUniquePaths(DbSession& session);

}  // namespace vlx
