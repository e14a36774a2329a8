/*
 * Builds the look-up lines from a progress snapshot and the counts passed in: first the items in
 * flight, then at most one summary line for the waiting ones.
 */
#include "app/yard/yard_lookup_jobs.h"

namespace vlx {

std::vector<YardLookupJob> yardLookupJobs(const EnrichmentProgress::Snapshot& progress, int pendingCount,
                                          int batchTotal, const std::optional<std::pair<int, int>>& prefetch) {
    std::vector<YardLookupJob> jobs;
    for (const auto& [id, fileName, stage] : progress.items) {
        jobs.push_back({QStringLiteral("Switching Yard lookup"), fileName + QStringLiteral(" — ") + stage});
    }
    if (pendingCount <= 0) return jobs;
    QString text;
    if (prefetch) {
        text = QStringLiteral("looking up titles: %1 of %2").arg(prefetch->first).arg(prefetch->second);
    } else if (pendingCount < batchTotal) {
        // The file after those no longer waiting: with 4 pending of a batch of 10, this reads
        // "file 7 of 10".
        text = QStringLiteral("file %1 of %2").arg(batchTotal - pendingCount + 1).arg(batchTotal);
    } else {
        // Reached when at least as many items wait as the batch holds, so no place within it can
        // be given.
        text = QStringLiteral("%1 waiting").arg(pendingCount);
    }
    jobs.push_back({QStringLiteral("Switching Yard lookups"), text});
    return jobs;
}

}  // namespace vlx
