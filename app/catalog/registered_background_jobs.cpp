#include "app/catalog/registered_background_jobs.h"

namespace vlx {

std::vector<MaintenanceJob> registeredBackgroundJobs(const BackgroundMaintenanceScheduler& scheduler) {
    std::vector<MaintenanceJob> jobs;
    for (const QString& id : scheduler.jobIds()) {
        if (auto job = scheduler.job(id)) jobs.push_back(std::move(*job));
    }
    return jobs;
}

}  // namespace vlx
