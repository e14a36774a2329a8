#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One housekeeping job as the dashboard's Maintenance section sees it.
struct MaintenanceJobEntry {
    QString id;
    QString label;
    std::optional<MaintenanceRunRecord> lastRun;  // none when it never ran
    bool running = false;
};

// The jobs in the scheduler's order; none until they have been read once.
using MaintenanceJobs = std::vector<MaintenanceJobEntry>;

// Each registered job with its latest run (by finish time) from the settings.
MaintenanceJobs readMaintenanceJobs(const BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings);

// The jobs whose last run failed, in list order.
std::vector<MaintenanceJobEntry> failedJobs(const MaintenanceJobs& jobs);
std::vector<MaintenanceJobEntry> runningJobs(const MaintenanceJobs& jobs);
// The job whose last run finished latest; the earlier job on a tie.
std::optional<MaintenanceJobEntry> latestFinishedJob(const MaintenanceJobs& jobs);

// The same for any job list whose entries carry their `lastRun`.
template <class Job>
std::optional<Job> jobFinishedLast(const std::vector<Job>& jobs) {
    std::optional<Job> latest;
    for (const Job& job : jobs) {
        if (!job.lastRun) continue;
        if (!latest || job.lastRun->finishedMs > latest->lastRun->finishedMs) latest = job;
    }
    return latest;
}

// "Running now", "Has not run yet", "Failed <when>" or "Ran <when>" with the
// run's item count and duration.
QString maintenanceJobStatusText(const MaintenanceJobEntry& job, const QDateTime& now);

QString maintenanceHeadline(const MaintenanceJobs& jobs);
// The line under the headline: which jobs failed or run, else how many there
// are and when the last one finished.
QString maintenanceSummaryLine(const MaintenanceJobs& jobs, const QDateTime& now);

}  // namespace vlx
