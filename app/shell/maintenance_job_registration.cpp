#include "app/shell/maintenance_job_registration.h"

#include "app/core/maintenance_jobs.h"
#include "app/media/media_maintenance_jobs.h"
#include "app/rename/rename_maintenance_jobs.h"
#include "app/subtitles/subtitle_maintenance_jobs.h"

namespace vlx {

void registerMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                             std::function<bool()> setupComplete, const LibraryJobBodies& library) {
    MaintenanceJobRegistry registry(std::move(setupComplete));
    offerLibraryMaintenanceJobs(registry, library);
    offerMediaMaintenanceJobs(registry);
    offerSubtitleMaintenanceJobs(registry, {});
    offerRenameMaintenanceJobs(registry, settings, {});
    registry.registerWith(scheduler);
}

}  // namespace vlx
