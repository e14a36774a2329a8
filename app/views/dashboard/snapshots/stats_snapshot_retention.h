#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/stats_library_snapshots.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

class DbSession;

// Below this many rows nothing is thinned, however old.
inline constexpr int kSnapshotsBeforeThinning = 100;

// The bucket of a snapshot taken at `date` (local time) when thinning at
// `now`: a day ("2024-3-7") within the last 90 days, a week ("2024-W9") within
// the last 365, a month ("2024-3") before that. The week number is
// floor((day of the year - weekday + 10) / 7) with Monday as 1, counted in the
// calendar year of the date, so the ends of a year can give week 0 or 53.
QString snapshotBucket(const QDateTime& date, const QDateTime& now);

// The ids of the snapshots thinning removes: every bucket keeps its newest
// snapshot (of equal times, the first met in date order). Nothing with fewer
// than 100 rows. In the order they are found.
std::vector<qint64> snapshotIdsToThin(std::vector<StatsSnapshot> rows, const QDateTime& now);

// Reads the rows and deletes the ones thinning removes, in one transaction.
// Yields how many went.
DbResult<int> applyStatsSnapshotRetention(DbSession& session, const QDateTime& now);

}  // namespace vlx
