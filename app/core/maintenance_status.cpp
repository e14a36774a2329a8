/*
 * Condenses the latest run of each job into one line of text and a count of failures, where a
 * failure outweighs everything else.
 */
#include "app/core/maintenance_status.h"

#include <algorithm>

namespace vlx {

MaintenanceStatus summarizeMaintenanceStatus(const std::vector<std::optional<MaintenanceRunRecord>>& latestRuns) {
    if (latestRuns.empty()) return {QStringLiteral("No scheduled jobs are registered on this build"), 0};
    // A job that never ran is no failure: one failed, one successful and one never-run job give "1
    // job needs attention".
    const int failed = static_cast<int>(
        std::count_if(latestRuns.begin(), latestRuns.end(), [](const auto& run) { return run && !run->ok; }));
    if (failed > 0) {
        return {QString::number(failed) + QStringLiteral(" job") +
                    (failed == 1 ? QStringLiteral(" needs") : QStringLiteral("s need")) + QStringLiteral(" attention"),
                failed};
    }
    const bool anyRun =
        std::any_of(latestRuns.begin(), latestRuns.end(), [](const auto& run) { return run.has_value(); });
    return {anyRun ? QStringLiteral("All maintenance ran normally") : QStringLiteral("No maintenance has run yet"), 0};
}

MaintenanceStatus readMaintenanceStatus(const SettingsStore& settings, const QStringList& jobIds) {
    std::vector<std::optional<MaintenanceRunRecord>> latest;
    for (const QString& id : jobIds) {
        // A job that never ran adds an empty entry, so an empty list still means that no job is
        // registered.
        latest.push_back(lastMaintenanceRun(settings, id));
    }
    return summarizeMaintenanceStatus(latest);
}

}  // namespace vlx
