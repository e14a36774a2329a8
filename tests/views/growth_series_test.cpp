/*
 * Checks how stored snapshots become the growth chart: their order in time, the peaks that scale
 * it, the labels on its axis and the subtitle above it. Snapshots go through growthSeries first,
 * and the sorted list it returns is what growthAxisLabels receives in the twelve-day case. No
 * database is needed, since the rows are built in memory.
 */
#include "app/views/dashboard/growth/growth_series.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

StatsSnapshot snapshot(QDate day, qint64 tv, qint64 films, qint64 tvBytes, qint64 filmBytes) {
    StatsSnapshot row;
    row.date = QDateTime(day, QTime(3, 0));
    row.tvFileCount = tv;
    row.movieFileCount = films;
    row.tvTotalSizeBytes = tvBytes;
    row.movieTotalSizeBytes = filmBytes;
    return row;
}

TEST(GrowthSeries, SnapshotsRunOldestFirstWithThePeaksOfTheirSums) {
    const GrowthSeries series =
        growthSeries({snapshot(QDate(2025, 3, 9), 10, 1, 500, 0), snapshot(QDate(2025, 3, 7), 4, 9, 100, 900),
                      snapshot(QDate(2025, 3, 8), 12, 0, 0, 0)});
    ASSERT_EQ(series.snapshots.size(), 3u);
    EXPECT_EQ(series.snapshots.front().date.date(), QDate(2025, 3, 7));
    EXPECT_EQ(series.snapshots.back().date.date(), QDate(2025, 3, 9));
    // The peaks are taken over TV and films together: 4 + 9 = 13 files and 100 + 900 = 1000 bytes
    // on 7 March. The largest single values, 12 and 900, would be too low.
    EXPECT_EQ(series.peakCount, 13);
    EXPECT_EQ(series.peakBytes, 1000);
}

TEST(GrowthSeries, AxisLabelsFallAtFractionalPositionsAndNameTheSnapshotBelow) {
    std::vector<StatsSnapshot> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(snapshot(QDate(2025, 3, 1).addDays(i), 1, 1, 1, 1));
    const std::vector<PositionLabel> labels = growthAxisLabels(growthSeries(twelve).snapshots);
    // Twelve snapshots share five labels, so the step is 12 / 5 = 2.4 and the positions are 0,
    // 2.4, 4.8, 7.2 and 9.6. The text comes from the position rounded down.
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_DOUBLE_EQ(labels[1].position, 2.4);
    EXPECT_EQ(labels[0].text, QStringLiteral("3/1"));
    EXPECT_EQ(labels[1].text, QStringLiteral("3/3"));   // position 2.4: the snapshot at 2
    EXPECT_EQ(labels[2].text, QStringLiteral("3/5"));   // 4.8: at 4
    EXPECT_EQ(labels[3].text, QStringLiteral("3/8"));   // 7.2: at 7
    EXPECT_EQ(labels[4].text, QStringLiteral("3/10"));  // 9.6: at 9

    const std::vector<PositionLabel> two =
        growthAxisLabels({snapshot(QDate(2025, 1, 5), 1, 1, 1, 1), snapshot(QDate(2026, 1, 5), 1, 1, 1, 1)});
    // With fewer snapshots than five, each one gets a label at its own index.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].position, 0);
    EXPECT_EQ(two[1].position, 1);
    // The same day a year apart reads the same but stays a distinct label.
    EXPECT_NE(two[0].text, two[1].text);
    // The difference is a zero-width space, which a reader does not see; without it the text is
    // the plain date.
    EXPECT_EQ(QString(two[1].text).remove(QChar(0x200B)), QStringLiteral("1/5"));
}

TEST(GrowthSeries, SubtitleBySnapshotCount) {
    EXPECT_EQ(growthSubtitle(0), QStringLiteral("Built from when your files were created. Snapshots add storage over "
                                                "time once two have been recorded."));
    EXPECT_EQ(growthSubtitle(1),
              QStringLiteral("Built from when your files were created. One more snapshot adds the storage view."));
    EXPECT_EQ(growthSubtitle(7), QStringLiteral("File count and storage over time (7 snapshots)"));
}

}  // namespace
}  // namespace vlx
