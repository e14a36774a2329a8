#include "app/shell/maintenance_job_registration.h"

#include "app/core/maintenance_jobs.h"
#include "app/library/library_maintenance_jobs.h"
#include "app/library/scan/library_rescan.h"
#include "app/media/media_maintenance_jobs.h"
#include "app/rename/rename_maintenance_jobs.h"
#include "app/subtitles/subtitle_maintenance_jobs.h"

namespace vlx {

void registerMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings,
                             std::function<bool()> setupComplete, std::function<LibraryScanner&()> scanner,
                             MaintenanceJob::Body movieOverviewBackfill) {
    MaintenanceJobRegistry registry(std::move(setupComplete));
    LibraryJobBodies library;
    library.libraryRescan = libraryRescanJobBody(std::move(scanner));
    library.movieOverviewBackfill = std::move(movieOverviewBackfill);
    offerLibraryMaintenanceJobs(registry, library);
    offerMediaMaintenanceJobs(registry);
    offerSubtitleMaintenanceJobs(registry, {});
    offerRenameMaintenanceJobs(registry, settings, {});
    registry.registerWith(scheduler);
}

}  // namespace vlx
