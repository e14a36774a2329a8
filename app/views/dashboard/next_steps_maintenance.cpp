#include "app/views/dashboard/next_steps_maintenance.h"

#include "app/core/formatters.h"
#include "app/core/maintenance_status.h"

#include <algorithm>
#include <iterator>

namespace vlx {
namespace {

// What a job's count counts, in the singular and the plural: "item"/"items"
// for the jobs that say nothing more.
QString resultWords(const QString& id, qint64 count) {
    static const std::pair<const char*, std::pair<const char*, const char*>> kNouns[] = {
        {"library_rescan", {"new item found", "new items found"}},
        {"preserved_originals_purge", {"original removed", "originals removed"}},
        {"art_cache_purge", {"cached image removed", "cached images removed"}},
        {"integrity_sweep", {"file checked", "files checked"}},
    };
    for (const auto& [job, nouns] : kNouns) {
        if (id == QLatin1StringView(job)) return QString::fromLatin1(count == 1 ? nouns.first : nouns.second);
    }
    return count == 1 ? QStringLiteral("item") : QStringLiteral("items");
}

QString finishedAgo(const MaintenanceJobEntry& job, const QDateTime& now) {
    return formatRelativeTime(QDateTime::fromMSecsSinceEpoch(job.lastRun->finishedMs), now);
}

}  // namespace

MaintenanceJobs readMaintenanceJobs(const BackgroundMaintenanceScheduler& scheduler, const SettingsStore& settings) {
    MaintenanceJobs jobs;
    for (const QString& id : scheduler.jobIds()) {
        const std::optional<MaintenanceJob> job = scheduler.job(id);
        jobs.push_back({id, job ? job->title : id, lastMaintenanceRun(settings, id), scheduler.isRunning(id)});
    }
    return jobs;
}

std::vector<MaintenanceJobEntry> failedJobs(const MaintenanceJobs& jobs) {
    std::vector<MaintenanceJobEntry> failed;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(failed),
                 [](const MaintenanceJobEntry& job) { return job.lastRun && !job.lastRun->ok; });
    return failed;
}

std::vector<MaintenanceJobEntry> runningJobs(const MaintenanceJobs& jobs) {
    std::vector<MaintenanceJobEntry> running;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(running),
                 [](const MaintenanceJobEntry& job) { return job.running; });
    return running;
}

std::optional<MaintenanceJobEntry> latestFinishedJob(const MaintenanceJobs& jobs) {
    return jobFinishedLast(jobs);
}

QString maintenanceJobStatusText(const MaintenanceJobEntry& job, const QDateTime& now) {
    if (job.running) return QStringLiteral("Running now");
    if (!job.lastRun) return QStringLiteral("Has not run yet");
    if (!job.lastRun->ok) return QStringLiteral("Failed ") + finishedAgo(job, now);
    QString text = QStringLiteral("Ran ") + finishedAgo(job, now);
    if (const auto count = job.lastRun->count)
        text += QStringLiteral(" · %1 ").arg(*count) + resultWords(job.id, *count);
    const qint64 tookMs = std::max<qint64>(0, job.lastRun->finishedMs - job.lastRun->startedMs);
    text += QStringLiteral(" · took ") + formatShortDuration(std::chrono::milliseconds(tookMs));
    return text;
}

QString maintenanceHeadline(const MaintenanceJobs& jobs) {
    std::vector<std::optional<MaintenanceRunRecord>> runs;
    for (const MaintenanceJobEntry& job : jobs) runs.push_back(job.lastRun);
    return summarizeMaintenanceStatus(runs).text;
}

QString maintenanceSummaryLine(const MaintenanceJobs& jobs, const QDateTime& now) {
    const std::vector<MaintenanceJobEntry> failed = failedJobs(jobs);
    if (failed.size() == 1) {
        const MaintenanceJobEntry& job = failed.front();
        if (job.running) return job.label + QStringLiteral(" is running again");
        return job.label + QStringLiteral(" failed ") + finishedAgo(job, now);
    }
    if (failed.size() == 2)
        return failed[0].label + QStringLiteral(" and ") + failed[1].label + QStringLiteral(" failed");
    if (failed.size() > 2) {
        return failed[0].label + QStringLiteral(", ") + failed[1].label + QStringLiteral(" and ") +
               QString::number(failed.size() - 2) + QStringLiteral(" more failed");
    }
    const std::vector<MaintenanceJobEntry> running = runningJobs(jobs);
    if (running.size() == 1) return running.front().label + QStringLiteral(" is running now");
    if (running.size() > 1) return QString::number(running.size()) + QStringLiteral(" jobs are running now");
    if (jobs.empty()) return {};
    const QString count =
        QString::number(jobs.size()) + QStringLiteral(" job") + (jobs.size() == 1 ? QString() : QStringLiteral("s"));
    const std::optional<MaintenanceJobEntry> latest = latestFinishedJob(jobs);
    if (!latest) return count + QStringLiteral(" · the first runs start shortly after VLX opens");
    return count + QStringLiteral(" · the last one finished ") + finishedAgo(*latest, now);
}

}  // namespace vlx
