#pragma once

#include "app/core/maintenance_scheduler.h"

#include <vector>

namespace vlx {

// The job definitions registered with the scheduler, in registration order:
// the maintenance status list shows one row for each.
std::vector<MaintenanceJob> registeredBackgroundJobs(const BackgroundMaintenanceScheduler& scheduler);

}  // namespace vlx
