#pragma once

#include "app/core/maintenance_scheduler.h"
#include "app/db/db_error.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;
struct LibraryMaintenanceServices;

// Settings of the automatic purges.
inline constexpr char kLastAutoSmartPurgeKey[] = "cvn_last_auto_smart_purge_ms";
inline constexpr char kAutoPurgeEnabledKey[] = "cvn_auto_purge_enabled";
inline constexpr char kAutoPurgeDaysKey[] = "cvn_auto_purge_days";
inline constexpr qint64 kDefaultAutoPurgeDays = 30;

// Runs Smart Purge unless a purge is running or the last automatic start is
// less than a day ago (an hour with `shortInterval`, when many files seem to
// have gone astray). The start is stored before the run, so a failing run
// waits for the next interval too. True when a run was started, also when it
// failed (the failure is logged).
bool maybeAutoSmartPurge(const LibraryMaintenanceServices& services, bool shortInterval = false);

// Deletes every episode and film entry whose file is gone, whatever its
// marks, when the user turned the scheduled purge on and its interval of
// days has passed since the last purge. Entries under folders that cannot be
// reached are left alone and counted in the log. Failures reach the caller.
DbResult<void> maybeRunScheduledPurge(const LibraryMaintenanceServices& services);

// The scheduled purge itself; yields the number of entries deleted. Refused
// while another purge runs.
DbResult<int> purgeStaleEntries(const LibraryMaintenanceServices& services);

// (file_path, id) of every episode row and of every film row, in table order.
DbResult<std::vector<std::pair<QString, qint64>>> libraryEpisodePathPairs(DbSession& session);
DbResult<std::vector<std::pair<QString, qint64>>> libraryMoviePathPairs(DbSession& session);

// The "Moved-file detection" job: the automatic Smart Purge at its daily interval.
MaintenanceJob::Body moveDetectionJobBody(std::function<LibraryMaintenanceServices()> services);

}  // namespace vlx
