#include "app/library/scan/probe_backlog_drain.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProbeBacklogDrain, StopsWhenNothingIsLeftOrNoProgressIsMade) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    const auto setupDone = [] { return true; };
    qint64 pending = 5;
    int batches = 0;
    vlx::ProbeBacklogDrain drain(
        settings, [&] { return pending; },
        [&] {
            ++batches;
            const qint64 handled = std::min<qint64>(pending, 2);
            pending -= handled;
            return handled;
        },
        setupDone);
    drain.drainProbeBacklog();
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(batches, 4);
    EXPECT_FALSE(settings.contains(QStringLiteral("probe_drain_pending")));

    qint64 stuck = 3;
    int stuckBatches = 0;
    vlx::ProbeBacklogDrain noProgress(
        settings, [&] { return stuck; }, [&] { return ++stuckBatches, qint64(1); }, setupDone);
    noProgress.drainProbeBacklog();
    EXPECT_EQ(stuckBatches, 1);
}

TEST(ProbeBacklogDrain, AnErrorLeavesTheDrainPendingForTheNextStart) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    vlx::test::LogCapture log;
    bool setupDone = false;
    vlx::ProbeBacklogDrain drain(
        settings, [] { return qint64(4); }, []() -> qint64 { throw std::runtime_error("ffprobe missing"); },
        [&] { return setupDone; });
    drain.drainProbeBacklog();
    EXPECT_TRUE(log.contains(QStringLiteral("drainProbeBacklog stopped: ffprobe missing")));
    EXPECT_EQ(settings.getBool(QStringLiteral("probe_drain_pending")), true);
    EXPECT_FALSE(drain.shouldResume());
    setupDone = true;
    EXPECT_TRUE(drain.shouldResume());
}

}  // namespace
