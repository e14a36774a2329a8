/*
 * Runs ProbeBacklogDrain against a settings file in a temporary folder, with lambdas standing in
 * for the pending count, the batch and the setup check. A drain repeats batches until one makes no
 * progress, and the setting probe_drain_pending records that it has not finished: it is gone after
 * a completed drain and stays after an error. resumeIfPending reads that setting later and drains
 * again if setup is complete and no stop was requested during the wait.
 */
#include "app/catalog/scan/probe_backlog_drain.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <stop_token>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(ProbeBacklogDrain, StopsWhenNothingIsLeftOrNoProgressIsMade) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    const auto setupDone = [] { return true; };
    // With two files handled at a time the count goes 5, 3, 1, 0. The fourth batch handles nothing
    // and ends the loop, hence four batches for five files.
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

    // Each batch claims to have handled one file while the count stays at 3. The claim alone must
    // not keep the loop going, or it would run forever.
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
    // The batch throws, and the drain has to catch it: the call below returns normally and the
    // exception's text ends up in the log. It also runs while setup is incomplete, since the setup
    // check matters for resuming and not for a drain started directly.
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

// A drain that a quit interrupted resumes at the next start, after the wait
// and once first-run setup is complete; a scheduler gone during the wait
// drains nothing.
TEST(ProbeBacklogDrain, AnInterruptedDrainResumesAfterTheWaitOnceSetupIsComplete) {
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    vlx::test::LogCapture log;
    bool setupDone = false;
    qint64 pending = 2;
    int batches = 0;
    vlx::ProbeBacklogDrain drain(
        settings, [&] { return pending; },
        [&] {
            ++batches;
            // Hands back the 2 pending files and leaves 0, so the first batch does all the work
            // and the next one reports nothing.
            return std::exchange(pending, 0);
        },
        [&] { return setupDone; });

    drain.resumeIfPending(1ms, {});
    EXPECT_EQ(batches, 0) << "nothing was pending";
    // Set by hand to give the state that an interrupted drain leaves behind.
    settings.setBool(QStringLiteral("probe_drain_pending"), true);
    drain.resumeIfPending(1ms, {});
    EXPECT_EQ(batches, 0) << "first-run setup is not complete";

    setupDone = true;
    std::stop_source gone;
    // The stop is requested before the call, so the wait ends with a stopped token. The setting
    // survives this, which lets the next call, whose empty token can't be stopped, do the real
    // resume.
    gone.request_stop();
    drain.resumeIfPending(1ms, gone.get_token());
    EXPECT_EQ(batches, 0) << "the scheduler went away during the wait";
    EXPECT_FALSE(log.contains(QStringLiteral("Resuming the probe backlog")));

    drain.resumeIfPending(1ms, {});
    EXPECT_EQ(batches, 2) << "the second batch found nothing left";
    EXPECT_EQ(pending, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Resuming the probe backlog a restore started")));
    EXPECT_FALSE(settings.contains(QStringLiteral("probe_drain_pending")));
}

}  // namespace
