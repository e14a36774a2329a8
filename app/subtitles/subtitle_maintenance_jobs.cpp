/*
 * Hands the registry a single job, whose body is first wrapped by afterSetup so that it waits for
 * setup.
 */
#include "app/subtitles/subtitle_maintenance_jobs.h"

namespace vlx {

using namespace std::chrono_literals;

void offerSubtitleMaintenanceJobs(MaintenanceJobRegistry& registry, MaintenanceJob::Body sidecarSweep) {
    registry.offer({QStringLiteral("subtitle_sweep"), QStringLiteral("Subtitle sidecar sweep"), 6h, false, false,
                    registry.afterSetup(std::move(sidecarSweep))});
}

}  // namespace vlx
