#pragma once

#include "app/core/maintenance_jobs.h"

namespace vlx {

class SettingsStore;

// The work of the rename area's housekeeping jobs that this build can do; a
// job left without work is not part of this build.
struct RenameJobBodies {
    MaintenanceJob::Body trashCleanup;
    MaintenanceJob::Body preservedOriginalsPurge;
};

// Offers the trash clean-up, which runs only while the trash is enabled, and
// the clean-up of preserved originals.
void offerRenameMaintenanceJobs(MaintenanceJobRegistry& registry, const SettingsStore& settings,
                                const RenameJobBodies& bodies);

}  // namespace vlx
