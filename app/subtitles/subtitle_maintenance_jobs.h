#pragma once

#include "app/core/maintenance_jobs.h"

namespace vlx {

// Offers the subtitle jobs: the sidecar sweep, which waits for first-run
// setup. Without `sidecarSweep` it is not part of this build.
void offerSubtitleMaintenanceJobs(MaintenanceJobRegistry& registry, MaintenanceJob::Body sidecarSweep);

}  // namespace vlx
