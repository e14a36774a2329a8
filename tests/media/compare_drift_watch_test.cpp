// The compare drift watch: when drift seeks B alone, how the lead is learned
// and bounded, when it gives up and takes the distance as the offset, and how
// it waits for both players after a per-side nudge.
#include "app/media/player/compare_drift_watch.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using Kind = CompareDriftStep::Kind;

// Both playing, B `drift` ms from where it belongs at A = 10 s, offset 500 ms.
CompareDriftView drifting(qint64 drift, qint64 now, std::optional<qint64> reportB = std::nullopt) {
    CompareDriftView view;
    view.bothPlaying = true;
    view.positionA = 10000;
    view.offsetB = 500;
    view.positionB = 10500 + drift;
    view.lengthB = 60000;
    view.lastReportA = now;
    view.lastReportB = reportB.value_or(now);
    view.now = now;
    return view;
}

TEST(CompareDriftWatch, DriftIsCorrectedWithALearnedLeadThenTakenAsTheOffset) {
    CompareDriftWatch watch;
    CompareDriftStep first = watch.tick(drifting(150, 1000));
    ASSERT_EQ(first.kind, Kind::seekB);
    EXPECT_EQ(first.value, 10500);
    EXPECT_EQ(first.logLine, QStringLiteral("compare: light realign #1 → B 10500 ms (lead 0 ms) — drift 150 ms"));
    // B has not reported since the correction: the tick waits.
    EXPECT_EQ(watch.tick(drifting(150, 1500, 900)).kind, Kind::none);
    // Still 150 ms off once B reported: the lead moves against the miss.
    CompareDriftStep second = watch.tick(drifting(150, 2000));
    ASSERT_EQ(second.kind, Kind::seekB);
    EXPECT_EQ(watch.leadMs(), -150);
    EXPECT_EQ(second.value, 10350);
    EXPECT_EQ(watch.tick(drifting(150, 2500)).kind, Kind::seekB);
    EXPECT_EQ(watch.lightRealignCount(), 3);
    CompareDriftStep gaveUp = watch.tick(drifting(150, 3000));
    ASSERT_EQ(gaveUp.kind, Kind::adoptOffset);
    EXPECT_EQ(gaveUp.value, 650);
    EXPECT_EQ(gaveUp.logLine,
              QStringLiteral("compare: adopting measured offset 650 ms (was 500) — light realign gave up after 3 "
                             "(drift 150 ms)"));
    EXPECT_EQ(watch.lightRealignCount(), 0);
    // In bounds: nothing to do, and the count starts over.
    EXPECT_EQ(watch.tick(drifting(100, 3500)).kind, Kind::none);
    // Paused pairs are left alone.
    CompareDriftView paused = drifting(900, 4000);
    paused.bothPlaying = false;
    EXPECT_EQ(watch.tick(paused).kind, Kind::none);
}

TEST(CompareDriftWatch, TheLeadNeverGoesBeyondItsBound) {
    CompareDriftWatch watch;
    ASSERT_EQ(watch.tick(drifting(1000, 1000)).kind, Kind::seekB);
    ASSERT_EQ(watch.tick(drifting(1000, 1500)).kind, Kind::seekB);
    EXPECT_EQ(watch.leadMs(), -1000);
    ASSERT_EQ(watch.tick(drifting(-2000, 2000)).kind, Kind::seekB);
    EXPECT_EQ(watch.leadMs(), 1000);
    CompareDriftWatch far;
    ASSERT_EQ(far.tick(drifting(-2000, 1000)).kind, Kind::seekB);
    ASSERT_EQ(far.tick(drifting(-2000, 1500)).kind, Kind::seekB);
    EXPECT_EQ(far.leadMs(), 1500);
    // A target past B's end is held at the end.
    CompareDriftView nearEnd = drifting(-2000, 2000);
    nearEnd.lengthB = 11000;
    EXPECT_EQ(far.tick(nearEnd).value, 11000);
}

TEST(CompareDriftWatch, AfterANudgeTheDistanceIsTakenOnceBothPlayersReport) {
    CompareDriftWatch watch;
    watch.nudged(1000);
    CompareDriftView view = drifting(0, 1500, 900);
    view.positionB = 9000;  // B − A = −1000
    EXPECT_EQ(watch.tick(view).kind, Kind::none);
    view.lastReportB = 1200;
    CompareDriftStep adopted = watch.tick(view);
    ASSERT_EQ(adopted.kind, Kind::adoptOffset);
    EXPECT_EQ(adopted.value, -1000);
    EXPECT_TRUE(adopted.logLine.endsWith(QStringLiteral("— after nudge")));
    EXPECT_FALSE(watch.awaitingReports());

    // A player that never reports: the fourth tick takes what is shown.
    watch.nudged(5000);
    view.lastReportB = 4000;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(watch.tick(view).kind, Kind::none) << i;
    CompareDriftStep timedOut = watch.tick(view);
    ASSERT_EQ(timedOut.kind, Kind::adoptOffset);
    EXPECT_TRUE(timedOut.logLine.endsWith(QStringLiteral("— after nudge (timed out waiting for reports)")));

    // The distance already is the offset: nothing changes, nothing is logged.
    watch.nudged(9000);
    view.offsetB = -1000;
    view.lastReportA = view.lastReportB = 9500;
    EXPECT_EQ(watch.tick(view).kind, Kind::none);
    EXPECT_FALSE(watch.awaitingReports());
}

}  // namespace
