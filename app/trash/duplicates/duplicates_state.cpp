/*
 * Takes the state by value and replaces its groups, recommendations and scan time together, so the
 * recommendations' positions keep matching the groups.
 */
#include "app/trash/duplicates/duplicates_state.h"

#include "app/trash/duplicates/duplicate_scan_cache.h"

namespace vlx {

DuplicatesState applyCachedScan(DuplicatesState state, const DuplicateScanCache& cache) {
    LastDuplicateScan scan = cache.current();
    state.groups = std::move(scan.groups);
    state.recommendations = std::move(scan.recommendations);
    state.lastScanTime = scan.scanTime;
    return state;
}

}  // namespace vlx
