#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// One registered housekeeping job as the hub's Maintenance page sums it up.
struct MaintenanceJobStatus {
    QString id;
    QString label;
    std::optional<MaintenanceRunRecord> lastRun;  // the run recorded last; none when it never ran
    // The last successful run plus the job's interval; none when it never ran.
    std::optional<qint64> nextDueMs;
    bool enabled = true;
    bool running = false;
    // It needs online mode and online mode is off.
    bool blocked = false;

    bool operator==(const MaintenanceJobStatus&) const = default;
};

// Every registered job, in registration order, from the scheduler and the
// run records in the settings.
std::vector<MaintenanceJobStatus> readMaintenanceJobStatuses(const BackgroundMaintenanceScheduler& scheduler,
                                                             const SettingsStore& settings);

// The jobs whose last run failed, in order, whether or not they run again now.
std::vector<MaintenanceJobStatus> failingJobs(const std::vector<MaintenanceJobStatus>& jobs);
// The jobs running now, in order.
std::vector<MaintenanceJobStatus> runningJobs(const std::vector<MaintenanceJobStatus>& jobs);
// The job whose last run ended latest, the earlier one on a tie; none when
// nothing has run.
std::optional<MaintenanceJobStatus> lastFinishedJob(const std::vector<MaintenanceJobStatus>& jobs);
// Of the jobs that may start (on, not blocked, not running): the first that
// never ran, else the one due soonest (the earlier one on a tie); none when
// no job may start.
std::optional<MaintenanceJobStatus> nextScheduledJob(const std::vector<MaintenanceJobStatus>& jobs);

// "Running now", "Has not run yet", "Failed <when>" or "Ran <when>" with the
// run's count and duration, as the dashboard words a job.
QString maintenanceJobStatusText(const MaintenanceJobStatus& job, const QDateTime& now);
// When the next job is due: "in …" while that lies ahead, else "at the next check".
QString nextRunText(const MaintenanceJobStatus& job, const QDateTime& now);
// The row's schedule line: "" while it runs, "Automatic runs off" (for the
// server audit with where to turn them on), "Skipped while offline mode is
// on", "Due at the next check" or "Next in 3 hours".
QString maintenanceJobScheduleText(const MaintenanceJobStatus& job, const QDateTime& now);
// What a job is for, in one sentence; none for a job without one.
std::optional<QString> maintenanceJobDescription(const QString& id);

}  // namespace vlx
