/*
 * Collects the housekeeping jobs offered at start-up and hands them to the scheduler in a fixed
 * order. Offering only appends to a list, and registration works on a copy of it, so a job offered
 * after registerWith has run does not reach the scheduler. An empty body stands for work this
 * build cannot do, and such a job is logged instead of registered.
 */
#include "app/core/maintenance_jobs.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace vlx {

MaintenanceJob::Body runOnlyWhen(std::function<bool()> condition, MaintenanceJob::Body body) {
    // A lambda around an empty body would itself count as a body, and registerWith would then
    // register a job without work.
    if (!body) return {};
    return [condition = std::move(condition), body = std::move(body)](std::stop_token stop) -> std::optional<qint64> {
        // Asked at each run, not when wrapping, so a condition that becomes true later takes
        // effect at the next run.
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

namespace {

// The order the Maintenance page lists the jobs in; jobs of no place here
// follow, in the order offered.
constexpr const char* kJobTableOrder[] = {
    "server_audit",           "library_rescan",          "move_detection",         "duplicate_scan",
    "file_identity_backfill", "codec_backfill",          "audio_balance_backfill", "movie_overview_backfill",
    "subtitle_sweep",         "local_artwork_sweep",     "missing_episode_scan",   "trash_cleanup",
    "preserved_originals_purge", "art_cache_purge",      "integrity_sweep",        "match_confidence_backfill",
};

// "server_audit" gives 0 and an unlisted id gives 16, the table's length, so it sorts behind the
// listed ones.
std::size_t tablePlace(const QString& id) {
    const auto found = std::find_if(std::begin(kJobTableOrder), std::end(kJobTableOrder),
                                    [&](const char* listed) { return id == QLatin1String(listed); });
    return static_cast<std::size_t>(found - std::begin(kJobTableOrder));
}

}  // namespace

void MaintenanceJobRegistry::registerWith(BackgroundMaintenanceScheduler& scheduler) const {
    std::vector<MaintenanceJob> ordered = jobs_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MaintenanceJob& a, const MaintenanceJob& b) {
        return tablePlace(a.id) < tablePlace(b.id);
    });
    for (const MaintenanceJob& job : ordered) {
        if (job.body) {
            scheduler.registerMaintenanceJob(job);
        } else {
            qInfo().noquote()
                << QStringLiteral("BackgroundMaintenanceScheduler: %1 is not part of this build").arg(job.id);
        }
    }
}

}  // namespace vlx
