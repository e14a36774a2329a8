#pragma once

#include "app/core/maintenance_jobs.h"

namespace vlx {

// Offers the media jobs: the audio balance backfill, which has no work of its
// own in this build and only records its runs.
void offerMediaMaintenanceJobs(MaintenanceJobRegistry& registry);

}  // namespace vlx
