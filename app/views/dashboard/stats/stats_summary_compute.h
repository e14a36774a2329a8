#pragma once

#include "app/db/db_error.h"
#include "app/views/dashboard/stats_summary.h"

#include <QDateTime>

#include <chrono>

namespace vlx {

class DbSession;

// Watch events this recent count in the summary's watch figures.
inline constexpr std::chrono::hours kRecentWatchWindow{30 * 24};

// Every read of the summary, on the database worker inside one read
// transaction, so that its figures come from one state of the library. The
// watch window ends at `now`. Episode and film breakdowns are read apart and
// summed per label.
DbResult<StatsSummary> readStatsSummary(DbSession& session, const QDateTime& now);

}  // namespace vlx
