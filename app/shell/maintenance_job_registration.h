#pragma once

#include "app/core/maintenance_scheduler.h"

#include <functional>

namespace vlx {

class LibraryScanner;
class SettingsStore;

// Registers the housekeeping jobs of every area with the scheduler, with the
// work this build can do: the library's, the media's, the subtitles' and the
// rename area's, in that order. `setupComplete` tells whether first-run setup
// is done; `scanner` is asked for when the library rescan first runs;
// `movieOverviewBackfill` is the work of the film description backfill.
void registerMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                             std::function<bool()> setupComplete, std::function<LibraryScanner&()> scanner,
                             MaintenanceJob::Body movieOverviewBackfill);

}  // namespace vlx
