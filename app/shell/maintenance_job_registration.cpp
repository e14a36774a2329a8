#include "app/shell/maintenance_job_registration.h"

#include "app/backups/library/scheduled_backup.h"
#include "app/core/maintenance_jobs.h"
#include "app/media/media_maintenance_jobs.h"
#include "app/subtitles/files/subtitle_sweep.h"
#include "app/subtitles/subtitle_maintenance_jobs.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/rename_maintenance_jobs.h"
#include "app/trash/trash_purge.h"

namespace vlx {

void registerMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, SettingsStore& settings,
                             std::function<bool()> setupComplete, const LibraryJobBodies& library,
                             std::function<PreservedOriginals&()> preservedOriginals,
                             std::function<LibraryDatabase&()> database, std::function<BackupServices()> backups) {
    MaintenanceJobRegistry registry(std::move(setupComplete));
    offerLibraryMaintenanceJobs(registry, library);
    offerMediaMaintenanceJobs(registry);
    offerSubtitleMaintenanceJobs(registry,
                                 database ? subtitleSweepJobBody(database, settings) : MaintenanceJob::Body{});
    const RenameJobBodies rename{
        .trashCleanup = database ? trashCleanupJobBody(std::move(database), settings) : MaintenanceJob::Body{},
        .preservedOriginalsPurge = preservedOriginals
                                       ? preservedOriginalsPurgeJobBody(std::move(preservedOriginals), settings)
                                       : MaintenanceJob::Body{},
    };
    offerRenameMaintenanceJobs(registry, settings, rename);
    offerBackupMaintenanceJobs(registry, backups ? scheduledBackupJobBody(std::move(backups)) : MaintenanceJob::Body{});
    registry.registerWith(scheduler);
}

}  // namespace vlx
