/*
 * Runs real helper processes to check that tracked children do not outlive the application or a
 * stop request. A process is prepared, started and then handed to the registry, in that order; the
 * registry lists it until it ends, is destroyed or is stopped. The tests follow process ids, which
 * helpers report through files when the test did not start the process itself.
 */
#include "app/core/child_processes.h"
#include "tests/core/child_process_checks.h"
#include "tests/support/fixtures.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vlx::ChildProcesses;
using vlx::test::helperProgram;
using vlx::test::processGone;
using vlx::test::waitForPidFile;
using vlx::test::waitUntilGone;

class ChildProcessesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the calling test, so the tests go on to check
    // the outcome themselves.
    void startTracked(QProcess& process, const QStringList& arguments) {
        registry.prepareTrackedProcess(process);
        process.start(helperProgram(), arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
        ASSERT_EQ(registry.startTrackedProcess(&process), &process);
    }

    QTemporaryDir dir;
    ChildProcesses registry;
};

TEST_F(ChildProcessesTest, TrackedChildDiesWhenItsParentIsKilled) {
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    QProcess parent;
    parent.start(helperProgram(), {QStringLiteral("tracked-parent"), pidFile});
    ASSERT_TRUE(parent.waitForStarted(10000));
    const auto child = waitForPidFile(pidFile);
    ASSERT_TRUE(child.has_value()) << "the parent never reported its child";
    // The child must be seen alive first, or its absence after the kill would prove nothing.
    ASSERT_FALSE(processGone(*child));

    parent.kill();  // SIGKILL: the parent gets no chance to clean up
    ASSERT_TRUE(parent.waitForFinished(10000));
    EXPECT_TRUE(waitUntilGone(*child)) << "the tracked child outlived its killed parent";
}

TEST_F(ChildProcessesTest, StopKillsEveryTrackedProcessWithWhatItStarted) {
    const QString pidFile = dir.filePath(QStringLiteral("grandchild.pid"));
    QProcess first;
    QProcess second;
    startTracked(first, {QStringLiteral("spawn-grandchild"), pidFile});
    startTracked(second, {QStringLiteral("sleep"), QStringLiteral("60000")});
    // Waits until the grandchild exists, so that the stop has something to reach. It is not
    // tracked itself, which is why the count below is 2.
    const auto grandchild = waitForPidFile(pidFile);
    ASSERT_TRUE(grandchild.has_value());
    EXPECT_EQ(registry.trackedProcessIds().size(), 2);

    EXPECT_EQ(registry.stopChildProcesses(), 2);
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(second.waitForFinished(10000));
    // QProcess reports CrashExit for a process ended by a signal, which tells the kill apart from
    // a normal exit.
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(waitUntilGone(*grandchild)) << "the kill did not reach the process group";
    EXPECT_EQ(registry.stopChildProcesses(), 0);
}

TEST_F(ChildProcessesTest, ProcessLeavesTheRegistryWhenItEndsOrIsDestroyed) {
    QProcess quick;
    startTracked(quick, {QStringLiteral("exit"), QStringLiteral("3")});
    ASSERT_TRUE(quick.waitForFinished(10000));
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());

    auto sleeper = std::make_unique<QProcess>();
    startTracked(*sleeper, {QStringLiteral("sleep"), QStringLiteral("60000")});
    const qint64 pid = sleeper->processId();
    EXPECT_EQ(registry.trackedProcessIds(), QList<qint64>{pid});
    // Destroying a running QProcess kills it, and the registry must drop its entry at the same
    // moment.
    sleeper.reset();
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
    EXPECT_TRUE(waitUntilGone(pid));
}

TEST_F(ChildProcessesTest, ProcessThatNeverStartedIsNotTracked) {
    QProcess missing;
    registry.prepareTrackedProcess(missing);
    missing.start(dir.filePath(QStringLiteral("no-such-program")), {});
    EXPECT_FALSE(missing.waitForStarted(10000));
    // A process that failed to start is handed back like any other but leaves no entry.
    EXPECT_EQ(registry.startTrackedProcess(&missing), &missing);
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST_F(ChildProcessesTest, UnpreparedProcessIsTrackedAndTheGapLogged) {
    vlx::test::LogCapture log;
    QProcess process;
    process.start(helperProgram(), {QStringLiteral("sleep"), QStringLiteral("60000")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Preparation was skipped on purpose. The process can still be listed and stopped, and the log
    // records what was left out.
    registry.startTrackedProcess(&process);
    EXPECT_TRUE(
        log.contains(QStringLiteral("ChildProcesses: process %1 was started without").arg(process.processId())));
    EXPECT_EQ(registry.stopChildProcesses(), 1);
    ASSERT_TRUE(process.waitForFinished(10000));
}

}  // namespace
