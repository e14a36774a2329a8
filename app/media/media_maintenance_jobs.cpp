/*
 * Hands the registry one job whose callback ignores its stop token and at once returns an empty
 * optional.
 */
#include "app/media/media_maintenance_jobs.h"

namespace vlx {

using namespace std::chrono_literals;

void offerMediaMaintenanceJobs(MaintenanceJobRegistry& registry) {
    registry.offer({QStringLiteral("audio_balance_backfill"), QStringLiteral("Audio balance backfill"), 6h, false,
                    false, [](std::stop_token) { return std::optional<qint64>(); }});
}

}  // namespace vlx
