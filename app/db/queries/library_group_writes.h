#pragma once

#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"

#include <QString>

#include <vector>

namespace vlx {

// Files below this size (16 MiB) are checked for readability again.
inline constexpr qint64 kReadabilityRecheckBytes = 16777216;

// Sends readable ("OK") episodes and films back to "Unknown" with no check
// time when their bitrate is below `minimumKbps` (a missing bitrate is not
// below) or the file is smaller than 16 MiB, in one transaction. Yields the
// rows changed in both tables.
DbResult<int> resetReadabilityStamps(DbSession& session, qint64 minimumKbps);

// Deletes every row for a file under `folder` (by the folder's path style:
// POSIX paths keep letter case apart, Windows paths ignore ASCII case). Yields
// the episode, film and home-media rows deleted; the match issues, segments,
// ignored and indexed files, subtitle reviews and audio reports of those
// files go too, uncounted. Runs inside the caller's transaction, if any.
DbResult<int> removeRowsUnderFolder(DbSession& session, const QString& folder);
DbResult<int> removeRowsUnderFolder(DbSession& session, const QString& folder, PathStyle style);

// Puts the episodes with these ids (duplicates and ids below 1 left out) under
// the series, marking "Unknown" ones "Matched" as an automatic match
// (`match_source` "auto") of the confidence given, so that such a match stays
// told apart from one the user made or confirmed; rows in another state keep
// their status, source and confidence. 500 ids per statement. Yields the rows
// changed.
DbResult<int> assignSeriesToEpisodes(DbSession& session, qint64 seriesTvdbId, const std::vector<qint64>& episodeIds,
                                     int matchConfidence);

}  // namespace vlx
