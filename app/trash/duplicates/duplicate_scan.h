#pragma once

#include "app/core/maintenance_jobs.h"
#include "app/db/db_error.h"
#include "app/trash/duplicates/duplicate_recommendation.h"

#include <QDateTime>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DuplicateScanCache;
class LibraryDatabase;
class SettingsStore;

// Names the copy to keep in one group, or nothing; blocking.
using RecommendDuplicate = std::function<std::optional<DuplicateRecommendation>(const DuplicateGroup&)>;

struct DuplicateScanParts {
    LibraryDatabase& database;
    const SettingsStore& settings;
    DuplicateScanCache& cache;
    RecommendDuplicate recommend;  // may be empty: no recommendations
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// Finds the duplicate groups, recommends a copy for each (one group after the
// other), replaces the last scan with them and saves it. Yields the groups
// that are new: their key was not in the scan before, and one of their copies
// was neither in that scan nor in a group during the last 7 days. A failed
// detection leaves the last scan as it was. Blocks: call it on a worker thread.
DbResult<std::vector<DuplicateGroup>> runDuplicateScan(const DuplicateScanParts& parts);

// The "duplicate_scan" job: a scan, then `refreshFromCache` (the Duplicates
// screen's state follows the new scan; may be empty), and when groups are
// new, the notification "duplicateDetected" with {"duplicateGroups": groups
// of the scan, "newSinceLastScan": new groups}. It reports no count.
MaintenanceJob::Body duplicateScanJobBody(std::function<DuplicateScanParts()> parts,
                                          std::function<void()> refreshFromCache);

}  // namespace vlx
