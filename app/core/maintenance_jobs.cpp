#include "app/core/maintenance_jobs.h"

#include <QDebug>

namespace vlx {

MaintenanceJob::Body runOnlyWhen(std::function<bool()> condition, MaintenanceJob::Body body) {
    if (!body) return {};
    return [condition = std::move(condition), body = std::move(body)](std::stop_token stop) -> std::optional<qint64> {
        if (!condition()) return std::nullopt;
        return body(stop);
    };
}

MaintenanceJobRegistry::MaintenanceJobRegistry(std::function<bool()> setupComplete)
    : setupComplete_(std::move(setupComplete)) {}

void MaintenanceJobRegistry::offer(MaintenanceJob job) {
    jobs_.push_back(std::move(job));
}

MaintenanceJob::Body MaintenanceJobRegistry::afterSetup(MaintenanceJob::Body body) const {
    return runOnlyWhen(setupComplete_, std::move(body));
}

void MaintenanceJobRegistry::registerWith(BackgroundMaintenanceScheduler& scheduler) const {
    for (const MaintenanceJob& job : jobs_) {
        if (job.body) {
            scheduler.registerMaintenanceJob(job);
        } else {
            qInfo().noquote()
                << QStringLiteral("BackgroundMaintenanceScheduler: %1 is not part of this build").arg(job.id);
        }
    }
}

}  // namespace vlx
