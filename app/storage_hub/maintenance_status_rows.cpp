#include "app/storage_hub/maintenance_status_rows.h"

#include "app/catalog/registered_background_jobs.h"
#include "app/core/formatters.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/views/dashboard/next_steps_maintenance.h"

#include <algorithm>
#include <iterator>

namespace vlx {
namespace {

template <class Keep>
std::vector<MaintenanceJobStatus> keep(const std::vector<MaintenanceJobStatus>& jobs, Keep wanted) {
    std::vector<MaintenanceJobStatus> kept;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(kept), wanted);
    return kept;
}

// Never run, or its due time has come: the scheduler's next check takes it.
bool dueAtTheNextCheck(const MaintenanceJobStatus& job, const QDateTime& now) {
    return !job.nextDueMs || *job.nextDueMs <= now.toMSecsSinceEpoch();
}

}  // namespace

std::vector<MaintenanceJobStatus> readMaintenanceJobStatuses(const BackgroundMaintenanceScheduler& scheduler,
                                                             const SettingsStore& settings) {
    const bool online = readUseOnlineMode(settings);
    std::vector<MaintenanceJobStatus> jobs;
    for (const MaintenanceJob& job : registeredBackgroundJobs(scheduler)) {
        const QString& id = job.id;
        MaintenanceJobStatus status{id,
                                    job.title,
                                    lastMaintenanceRun(settings, id),
                                    std::nullopt,
                                    scheduler.isMaintenanceJobEnabled(id),
                                    scheduler.isRunning(id),
                                    job.needsOnline && !online};
        const QString lastRunKey = QStringLiteral("vlx_bg_job_%1_last_run_ms").arg(id);
        if (const auto last = settings.getInt(lastRunKey)) {
            status.nextDueMs = *last + std::chrono::milliseconds(scheduler.intervalOf(job)).count();
        }
        jobs.push_back(std::move(status));
    }
    return jobs;
}

std::vector<MaintenanceJobStatus> failingJobs(const std::vector<MaintenanceJobStatus>& jobs) {
    return keep(jobs, [](const MaintenanceJobStatus& job) { return job.lastRun && !job.lastRun->ok; });
}

std::vector<MaintenanceJobStatus> runningJobs(const std::vector<MaintenanceJobStatus>& jobs) {
    return keep(jobs, [](const MaintenanceJobStatus& job) { return job.running; });
}

std::optional<MaintenanceJobStatus> lastFinishedJob(const std::vector<MaintenanceJobStatus>& jobs) {
    return jobFinishedLast(jobs);
}

std::optional<MaintenanceJobStatus> nextScheduledJob(const std::vector<MaintenanceJobStatus>& jobs) {
    std::optional<MaintenanceJobStatus> next;
    for (const MaintenanceJobStatus& job : jobs) {
        if (!job.enabled || job.blocked || job.running) continue;
        if (!job.nextDueMs) return job;
        if (!next || *job.nextDueMs < *next->nextDueMs) next = job;
    }
    return next;
}

QString maintenanceJobStatusText(const MaintenanceJobStatus& job, const QDateTime& now) {
    return maintenanceJobStatusText(MaintenanceJobEntry{job.id, job.label, job.lastRun, job.running}, now);
}

QString nextRunText(const MaintenanceJobStatus& job, const QDateTime& now) {
    if (dueAtTheNextCheck(job, now)) return QStringLiteral("at the next check");
    return formatRelativeTime(QDateTime::fromMSecsSinceEpoch(*job.nextDueMs), now, true);
}

QString maintenanceJobScheduleText(const MaintenanceJobStatus& job, const QDateTime& now) {
    if (job.running) return {};
    if (!job.enabled) {
        return job.id == u"server_audit" ? QStringLiteral("Automatic runs off: turn on in Match Checker")
                                         : QStringLiteral("Automatic runs off");
    }
    if (job.blocked) return QStringLiteral("Skipped while offline mode is on");
    if (dueAtTheNextCheck(job, now)) return QStringLiteral("Due at the next check");
    return QStringLiteral("Next ") + nextRunText(job, now);
}

std::optional<QString> maintenanceJobDescription(const QString& id) {
    static const std::pair<const char*, const char*> kDescriptions[] = {
        {"server_audit", "Finds files your media servers and VLX disagree about."},
        {"library_rescan", "Looks for new files in your library folders."},
        {"move_detection", "Finds files that were moved, renamed or removed outside VLX."},
        {"duplicate_scan", "Finds files that look like copies of each other."},
        {"file_identity_backfill", "Notes which files are hardlinks of each other, so they count once."},
        {"codec_backfill", "Reads codec, resolution and track details from files that have none."},
        {"audio_balance_backfill", "Measures loudness and balance for files not measured yet."},
        {"movie_overview_backfill", "Fetches descriptions and running times for movies that lack them."},
        {"subtitle_sweep", "Notes which files have a subtitle file beside them."},
        {"local_artwork_sweep", "Uses poster images already sitting beside your movies."},
        {"missing_episode_scan", "Checks each show for episodes you do not have."},
        {"trash_cleanup", "Empties the VLX trash of files older than the days set in Settings → Storage & Backups."},
        {"preserved_originals_purge",
         "Removes preserved originals older than the days set in Settings → Storage & Backups."},
        {"art_cache_purge", "Deletes cached artwork fetched over 150 days ago."},
        {"integrity_sweep", "Checks that new or changed files can still be read."},
        {"pipeline_schedules", "Runs your scheduled pipelines when they are due."},
        {"scheduled_backups", "Makes a backup when your backup schedule says one is due."},
    };
    for (const auto& [job, description] : kDescriptions) {
        if (id == QLatin1String(job)) return QString::fromUtf8(description);
    }
    return std::nullopt;
}

}  // namespace vlx
