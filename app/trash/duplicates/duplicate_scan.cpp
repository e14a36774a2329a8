/*
 * Runs one duplicate scan against the shared cache and reports which groups are new. What was
 * known is copied from the cache first, then groups are detected, recommendations gathered, and
 * the result stored and persisted; only then are the new groups compared with the earlier copy.
 * `duplicateScanJobBody` wraps this as a maintenance job that refreshes the screen and raises a
 * notification.
 */
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/core/notification_hook.h"

#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"

#include <QSet>

namespace vlx {

DbResult<std::vector<DuplicateGroup>> runDuplicateScan(const DuplicateScanParts& parts) {
    // After a restart the cache is empty; without the saved scan, groups already reported would
    // count as new again.
    if (!parts.cache.current().groups) parts.cache.restore(parts.database);
    const QDateTime now = parts.now();
    const LastDuplicateScan before = parts.cache.current();

    QSet<QString> previousKeys;
    QSet<QString> knownPaths;
    for (const DuplicateGroup& group : before.groups.value_or(std::vector<DuplicateGroup>{})) {
        previousKeys.insert(group.key);
        for (const DuplicateGroupMember& m : group.members) knownPaths.insert(m.path);
    }
    const QDateTime seenSince = now.addDays(-kDuplicateSeenDays);
    for (auto it = before.seen.cbegin(); it != before.seen.cend(); ++it)
        if (*it > seenSince) knownPaths.insert(it.key());

    auto groups = findDuplicateGroups(parts.database, parts.settings);
    if (!groups) return groups;

    std::map<int, DuplicateRecommendation> recommendations;
    if (parts.recommend) {
        for (std::size_t position = 0; position < groups->size(); ++position)
            if (auto recommendation = parts.recommend((*groups)[position]))
                recommendations.emplace(static_cast<int>(position), std::move(*recommendation));
    }
    // The groups are copied in, not moved, because the loop below still reads them.
    // Recommendations are tied to them by position, so the two must be stored together.
    parts.cache.storeScanResult(*groups, std::move(recommendations), now);
    parts.cache.persist(parts.database);

    std::vector<DuplicateGroup> fresh;
    for (const DuplicateGroup& group : *groups) {
        // A new key is not enough: a regrouping of a.mkv and b.mkv, both in the last scan, stays
        // quiet, while one that adds an unseen c.mkv is reported.
        if (previousKeys.contains(group.key)) continue;
        const bool unknownCopy =
            std::any_of(group.members.begin(), group.members.end(),
                        [&](const DuplicateGroupMember& m) { return !knownPaths.contains(m.path); });
        if (unknownCopy) fresh.push_back(group);
    }
    return fresh;
}

MaintenanceJob::Body duplicateScanJobBody(std::function<DuplicateScanParts()> parts,
                                          std::function<void()> refreshFromCache) {
    return [parts = std::move(parts),
            refreshFromCache = std::move(refreshFromCache)](std::stop_token) -> std::optional<qint64> {
        // The parts are built when the job runs, not when the body is created, so each run gets
        // fresh ones.
        const DuplicateScanParts scanParts = parts();
        const std::vector<DuplicateGroup> fresh = valueOrThrow(runDuplicateScan(scanParts));
        const auto groups = scanParts.cache.current().groups;
        const int total = groups ? static_cast<int>(groups->size()) : 0;
        if (refreshFromCache) refreshFromCache();
        if (!fresh.empty()) {
            const QVariantMap details{{QStringLiteral("duplicateGroups"), total},
                                      {QStringLiteral("newSinceLastScan"), static_cast<int>(fresh.size())}};
            raiseNotificationFromMap(QStringLiteral("duplicateDetected"), details);
        }
        // The duplicates page shows the groups; the run reports no count.
        return std::optional<qint64>();
    };
}

}  // namespace vlx
