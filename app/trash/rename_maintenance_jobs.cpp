/*
 * Registers two housekeeping jobs, each at a 24 hour interval, with bodies supplied by the caller.
 * The trash job's condition holds the settings by reference, so that object must outlive the
 * registered job.
 */
#include "app/trash/rename_maintenance_jobs.h"

#include "app/trash/trash_settings.h"

namespace vlx {

using namespace std::chrono_literals;

void offerRenameMaintenanceJobs(MaintenanceJobRegistry& registry, const SettingsStore& settings,
                                const RenameJobBodies& b) {
    registry.offer({QStringLiteral("trash_cleanup"), QStringLiteral("Trash cleanup"), 24h, false, false,
                    runOnlyWhen([&settings] { return isTrashEnabled(settings); }, b.trashCleanup)});
    registry.offer({QStringLiteral("preserved_originals_purge"), QStringLiteral("Preserved originals clean-up"), 24h,
                    false, false, b.preservedOriginalsPurge});
}

}  // namespace vlx
