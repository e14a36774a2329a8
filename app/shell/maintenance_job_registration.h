#pragma once

#include "app/backups/library/backup_creation.h"
#include "app/catalog/library_maintenance_jobs.h"
#include "app/core/maintenance_scheduler.h"

#include <functional>

namespace vlx {

class LibraryDatabase;
class PreservedOriginals;
class SettingsStore;

// Registers the housekeeping jobs of every area with the scheduler, with the
// work this build can do: the library's (whose bodies the shell provider
// makes), the media's, the subtitles', the rename area's and the backups', in
// that order. `setupComplete` tells whether first-run setup is done; without
// `preservedOriginals` the clean-up of preserved originals has no work,
// without `database` the trash clean-up and the subtitle sweep have none, and without `backups` the
// scheduled backups have none.
void registerMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, SettingsStore& settings,
                             std::function<bool()> setupComplete, const LibraryJobBodies& library,
                             std::function<PreservedOriginals&()> preservedOriginals = {},
                             std::function<LibraryDatabase&()> database = {},
                             std::function<BackupServices()> backups = {});

}  // namespace vlx
