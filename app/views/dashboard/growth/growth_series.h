#pragma once

#include "app/db/tables/stats_library_snapshots.h"

#include <QString>

#include <vector>

namespace vlx {

// The daily snapshots as the growth section's line charts draw them: oldest
// first, a snapshot's position in this order being its place on the
// horizontal axis, with the largest file count and total size of one snapshot.
struct GrowthSeries {
    std::vector<StatsSnapshot> snapshots;
    qint64 peakCount = 0;
    qint64 peakBytes = 0;
};
GrowthSeries growthSeries(std::vector<StatsSnapshot> snapshots);

// A label of the horizontal axis at a position that need not be whole.
struct PositionLabel {
    double position = 0;
    QString text;
    bool operator==(const PositionLabel&) const = default;
};
// Labels every max(n / 5, 1) positions from 0 to the last snapshot, each
// naming the snapshot at the whole part of its position as "month/day"
// ("3/7"), made unique where two read the same.
std::vector<PositionLabel> growthAxisLabels(const std::vector<StatsSnapshot>& sortedSnapshots);

// The heading's subtitle for this many snapshots.
QString growthSubtitle(std::size_t snapshotCount);

}  // namespace vlx
