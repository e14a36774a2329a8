#include "app/views/dashboard/growth/growth_series.h"

#include "app/views/dashboard/timeline/chart_axis.h"

#include <algorithm>
#include <cmath>

namespace vlx {

GrowthSeries growthSeries(std::vector<StatsSnapshot> snapshots) {
    GrowthSeries series;
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const StatsSnapshot& a, const StatsSnapshot& b) { return a.date < b.date; });
    for (const StatsSnapshot& snapshot : snapshots) {
        series.peakCount = std::max(series.peakCount, snapshot.tvFileCount + snapshot.movieFileCount);
        series.peakBytes = std::max(series.peakBytes, snapshot.tvTotalSizeBytes + snapshot.movieTotalSizeBytes);
    }
    series.snapshots = std::move(snapshots);
    return series;
}

std::vector<PositionLabel> growthAxisLabels(const std::vector<StatsSnapshot>& sortedSnapshots) {
    std::vector<PositionLabel> labels;
    const auto count = static_cast<double>(sortedSnapshots.size());
    if (sortedSnapshots.empty()) return labels;
    const double interval = std::max(count / 5, 1.0);
    std::vector<QString> texts;
    // Stepping by multiplication keeps positions such as 7.2 exact enough for their whole part.
    for (int step = 0;; ++step) {
        const double position = step * interval;
        if (position > count - 1 + 1e-9) break;
        const auto index = static_cast<std::size_t>(std::floor(position + 1e-9));
        const QDate day = sortedSnapshots[index].date.toLocalTime().date();
        labels.push_back({position, {}});
        texts.push_back(QStringLiteral("%1/%2").arg(day.month()).arg(day.day()));
    }
    makeTextsUnique(texts);
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i].text = texts[i];
    return labels;
}

QString growthSubtitle(std::size_t snapshotCount) {
    if (snapshotCount == 0)
        return QStringLiteral(
            "Built from when your files were created. Snapshots add storage over time once two have been recorded.");
    if (snapshotCount == 1)
        return QStringLiteral("Built from when your files were created. One more snapshot adds the storage view.");
    return QStringLiteral("File count and storage over time (%1 snapshots)").arg(snapshotCount);
}

}  // namespace vlx
