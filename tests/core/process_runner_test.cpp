/*
 * Runs ProcessRunner against a real helper program whose first argument selects what it does, and
 * checks the one ProcessResult that comes back. Each test gets its own folder, hand-moved clock
 * and process registry. Tests that need a program in a known state act from inside the output
 * callback, since a line received there proves the program is running.
 */
#include "app/core/process_runner.h"
#include "tests/core/child_process_checks.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vlx::ChildProcesses;
using vlx::ProcessRequest;
using vlx::ProcessResult;
using vlx::ProcessRunner;
using vlx::ProcessStatus;
using vlx::test::helperProgram;

// The time limit is measured on the fixture's ManualClock, so the default of 60 s does not run out
// unless a test moves the clock.
ProcessRequest helperRun(const QStringList& arguments, std::chrono::milliseconds timeLimit = 60s) {
    return ProcessRequest(helperProgram(), arguments, timeLimit);
}

// The pid from a "ready <pid>" line of the helper.
qint64 readyPid(const QString& line) {
    // Takes all that follows the first space: "ready 4321" gives 4321. Without a number the result
    // is 0, which is no valid child pid.
    return line.section(u' ', 1).toLongLong();
}

class ProcessRunnerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    ChildProcesses registry;
    // Declared last because it is built from clock and registry: members are initialised in the
    // order they are declared and destroyed in reverse.
    ProcessRunner runner{clock, registry};
};

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramAsTheyAre) {
    // Each text would come out changed if a shell read it: split at the space, run as a command,
    // stripped of its quotes or expanded to file names.
    const QStringList texts = {QStringLiteral("two words"), QStringLiteral("$(touch pwned)"), QStringLiteral("; ls"),
                               QStringLiteral("'quoted' \"too\""), QStringLiteral("*")};
    auto request = helperRun(QStringList{QStringLiteral("echo")} + texts);
    // A shell running "touch pwned" would leave the file in this folder, where the last check
    // looks for it.
    request.workingDirectory = dir.path();
    const ProcessResult result = runner.run(request);
    ASSERT_EQ(result.status, ProcessStatus::Finished) << result.errorMessage.toStdString();
    EXPECT_TRUE(result.succeeded());
    // The helper's output has one text per line; skipping empty parts drops the one after the
    // final line break.
    EXPECT_EQ(QString::fromUtf8(result.standardOutput).split(u'\n', Qt::SkipEmptyParts), texts);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST_F(ProcessRunnerTest, LinesReachTheCallbacksInOrderAndOutputIsCollected) {
    QStringList outLines;
    QStringList errLines;
    auto request = helperRun({QStringLiteral("lines"), QStringLiteral("4"), QStringLiteral("30")});
    request.onStandardOutputLine = [&](const QString& line) { outLines << line; };
    const ProcessResult lines = runner.run(request);
    ASSERT_TRUE(lines.succeeded()) << lines.errorMessage.toStdString();
    EXPECT_EQ(outLines, (QStringList{QStringLiteral("line 1"), QStringLiteral("line 2"), QStringLiteral("line 3"),
                                     QStringLiteral("line 4")}));
    // The callback gets lines without their line break, while the collected output keeps the bytes
    // as written.
    EXPECT_EQ(lines.standardOutput, QByteArray("line 1\nline 2\nline 3\nline 4\n"));

    // The "é" takes two bytes in UTF-8, so the line only matches if it is decoded as such.
    auto errRequest = helperRun({QStringLiteral("echo-err"), QStringLiteral("warn: é"), QStringLiteral("done")});
    errRequest.onStandardErrorLine = [&](const QString& line) { errLines << line; };
    const ProcessResult errors = runner.run(errRequest);
    ASSERT_TRUE(errors.succeeded());
    EXPECT_EQ(errLines, (QStringList{QStringLiteral("warn: é"), QStringLiteral("done")}));
    EXPECT_TRUE(errors.standardOutput.isEmpty());
}

struct FloodCase {
    const char* name;
    QStringList arguments;
    // Selects both the callback that is set and the field of the result that is checked; the two
    // must name the same stream.
    bool standardError;
    QByteArray keptEnd;   // how the kept output ends
    QString lastLineEnd;  // how the last line the callback gets ends
};

class ProcessRunnerFloodTest : public ProcessRunnerTest, public ::testing::WithParamInterface<FloodCase> {};

// A chatty program: every line reaches the callback, while the result holds
// only the end of the stream, so memory does not grow with the output.
TEST_P(ProcessRunnerFloodTest, ResultKeepsOnlyTheTailOfAStreamWhoseLinesGoToACallback) {
    const FloodCase& flood = GetParam();
    QString lastLine;
    qsizetype longestLine = 0;
    auto request = helperRun(flood.arguments);
    // Keeps only the last line and the greatest length, so the test does not store the flood
    // itself.
    const auto sink = [&](const QString& line) {
        lastLine = line;
        longestLine = std::max(longestLine, line.size());
    };
    (flood.standardError ? request.onStandardErrorLine : request.onStandardOutputLine) = sink;
    const ProcessResult result = runner.run(request);
    ASSERT_TRUE(result.succeeded()) << result.errorMessage.toStdString();
    const QByteArray& kept = flood.standardError ? result.standardError : result.standardOutput;
    EXPECT_LE(kept.size(), vlx::kKeptOutputTailBytes);
    // The leading line break in "\nlast line\n" shows that the last line was kept from its first
    // character on.
    EXPECT_TRUE(kept.endsWith(flood.keptEnd)) << kept.right(40).toStdString();
    EXPECT_TRUE(lastLine.endsWith(flood.lastLineEnd)) << lastLine.right(40).toStdString();
    // The limit is in bytes and size() counts UTF-16 units. Decoding UTF-8 never gives more units
    // than bytes, so the comparison holds. For the stream without line breaks it means the
    // callback cannot be handed one string of unlimited length.
    EXPECT_LE(longestLine, vlx::kLongestOutputLineBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, ProcessRunnerFloodTest,
    ::testing::Values(FloodCase{"StandardOutputLines",
                                {QStringLiteral("flood"), QStringLiteral("out"), QStringLiteral("24")},
                                false,
                                "\nlast line\n",
                                QStringLiteral("last line")},
                      FloodCase{"StandardErrorLines",
                                {QStringLiteral("flood"), QStringLiteral("err"), QStringLiteral("24")},
                                true,
                                "\nlast line\n",
                                QStringLiteral("last line")},
                      FloodCase{"OneLineWithoutEnd",
                                {QStringLiteral("flood-unbroken"), QStringLiteral("24")},
                                false,
                                "xxend",
                                QStringLiteral("end")}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

TEST_F(ProcessRunnerTest, RunsInTheGivenWorkingFolder) {
    auto request = helperRun({QStringLiteral("pwd")});
    request.workingDirectory = dir.path();
    const ProcessResult result = runner.run(request);
    ASSERT_TRUE(result.succeeded());
    // The temporary folder may be reached through a symbolic link, so the comparison uses its
    // resolved path.
    EXPECT_EQ(QString::fromUtf8(result.standardOutput).trimmed(), QDir(dir.path()).canonicalPath());
}

// One way a run can end without success. The two flags break the start itself, by a program or a
// working folder that does not exist; exitCode is -1 where the program gave no exit code of its
// own.
struct EndCase {
    const char* name;
    QStringList arguments;
    bool missingProgram;
    bool missingFolder;
    ProcessStatus status;
    int exitCode;
};

class ProcessRunnerEndTest : public ProcessRunnerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProcessRunnerEndTest, EveryRunEndsInOneResult) {
    const EndCase& end = GetParam();
    ProcessRequest request(end.missingProgram ? dir.filePath(QStringLiteral("no-such-tool")) : helperProgram(),
                           end.arguments, 60s);
    if (end.missingFolder) request.workingDirectory = dir.filePath(QStringLiteral("gone"));
    const ProcessResult result = runner.run(request);
    EXPECT_EQ(result.status, end.status);
    EXPECT_EQ(result.exitCode, end.exitCode);
    // There is an error message exactly when the status is not Finished. Exit code 3 counts as
    // Finished with an empty message, yet succeeded() is false, so callers cannot take Finished
    // for success.
    EXPECT_EQ(result.errorMessage.isEmpty(), end.status == ProcessStatus::Finished);
    EXPECT_FALSE(result.succeeded());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ProcessRunnerEndTest,
    ::testing::Values(
        EndCase{"NonZeroExit", {QStringLiteral("exit"), QStringLiteral("3")}, false, false, ProcessStatus::Finished, 3},
        EndCase{"Crash", {QStringLiteral("crash")}, false, false, ProcessStatus::Crashed, -1},
        EndCase{"MissingProgram", {}, true, false, ProcessStatus::FailedToStart, -1},
        EndCase{"MissingWorkingFolder", {QStringLiteral("pwd")}, false, true, ProcessStatus::FailedToStart, -1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ProcessRunnerTest, CancelStopsTheProgramAndWhatItStarted) {
    const QString pidFile = dir.filePath(QStringLiteral("grandchild.pid"));
    std::stop_source stop;
    qint64 pid = 0;
    auto request = helperRun({QStringLiteral("spawn-grandchild"), pidFile});
    request.stopToken = stop.get_token();
    request.onStandardOutputLine = [&](const QString& line) {
        // The pid is stored before the stop is requested, and the stop comes from a line of
        // output, so the program is certain to be running when it is cancelled.
        pid = readyPid(line);
        stop.request_stop();
    };
    const ProcessResult result = runner.run(request);
    EXPECT_EQ(result.status, ProcessStatus::Cancelled);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(vlx::test::waitUntilGone(pid));
    // The grandchild's pid comes through a file, as the one on standard output belongs to the
    // helper.
    const auto grandchild = vlx::test::waitForPidFile(pidFile);
    ASSERT_TRUE(grandchild.has_value());
    EXPECT_TRUE(vlx::test::waitUntilGone(*grandchild)) << "the stop did not reach the program's own children";
}

TEST_F(ProcessRunnerTest, CancelBeforeTheStartRunsNothing) {
    std::stop_source stop;
    // Requested before run() is called, so the runner has to look at the token before it starts
    // anything; empty output shows that "echo" did not run.
    stop.request_stop();
    auto request = helperRun({QStringLiteral("echo"), QStringLiteral("should not run")});
    request.stopToken = stop.get_token();
    const ProcessResult result = runner.run(request);
    EXPECT_EQ(result.status, ProcessStatus::Cancelled);
    EXPECT_TRUE(result.standardOutput.isEmpty());
}

// The kill window is measured on the runner's clock, which the test moves only
// once the program has answered the polite request: a handshake in place of a
// race between the signal handler and a wall-clock window.
TEST_F(ProcessRunnerTest, ProgramThatIgnoresTheRequestToEndIsKilled) {
    vlx::test::LogCapture log;
    std::stop_source stop;
    qint64 pid = 0;
    bool answered = false;
    auto request = helperRun({QStringLiteral("ignore-term"), QStringLiteral("60000")});
    request.stopToken = stop.get_token();
    // The hour never passes in real time: it ends when the callback or the bound below moves the
    // clock by the same amount.
    request.killAfter = 1h;
    request.onStandardOutputLine = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("ready"))) {
            // The handler was installed before the program said it is ready.
            pid = readyPid(line);
            stop.request_stop();
        } else if (line == QStringLiteral("got TERM")) {
            answered = true;
            // Moving the clock by the whole window makes the kill due at once, and only after the
            // program has shown that it got the request and kept running.
            clock.advance(request.killAfter);
        }
    };
    // Bounds the test when the polite request never comes: the window then passes by itself.
    std::jthread bound([&](std::stop_token finished) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        // The predicate is always false, so the wait ends either by the stop request after run()
        // or after 30 s of real time.
        std::condition_variable_any().wait_for(lock, finished, 30s, [] { return false; });
        // The clock is moved only when the time ran out. In that case the run still ends, but
        // answered stays false and the test reports it.
        if (!finished.stop_requested()) clock.advance(request.killAfter);
    });
    const ProcessResult result = runner.run(request);
    // Wakes the bound thread at once; its destructor then joins it without waiting out the 30 s.
    bound.request_stop();
    EXPECT_EQ(result.status, ProcessStatus::Cancelled);
    EXPECT_TRUE(answered) << "the program was not asked politely first";
    EXPECT_TRUE(vlx::test::waitUntilGone(pid));
    // QProcess logs this warning when it is destroyed with its program still running, so its
    // absence shows the runner waited for the killed program to end.
    EXPECT_FALSE(log.contains(QStringLiteral("Destroyed while process"))) << "the runner left the kill to QProcess";
}

TEST_F(ProcessRunnerTest, TimeLimitStopsTheRun) {
    auto request = helperRun({QStringLiteral("ready"), QStringLiteral("60000")}, 5s);
    // The first line moves the clock by the full limit, so the run times out without a real wait
    // of 5 s, and not before the program has started.
    request.onStandardOutputLine = [&](const QString&) { clock.advance(5s); };
    const ProcessResult result = runner.run(request);
    EXPECT_EQ(result.status, ProcessStatus::TimedOut);
    EXPECT_TRUE(result.errorMessage.contains(QStringLiteral("5 s"))) << result.errorMessage.toStdString();
}

TEST_F(ProcessRunnerTest, TrackedRunIsRegisteredWhileItRuns) {
    std::stop_source stop;
    QList<qint64> trackedWhileRunning;
    qint64 pid = 0;
    auto request = helperRun({QStringLiteral("ready"), QStringLiteral("60000")});
    request.tracked = true;
    request.stopToken = stop.get_token();
    request.onStandardOutputLine = [&](const QString& line) {
        pid = readyPid(line);
        // Has to be read before the stop and inside the callback, because the entry is gone by the
        // time run() returns. The list must hold this one pid and nothing else.
        trackedWhileRunning = registry.trackedProcessIds();
        stop.request_stop();
    };
    EXPECT_EQ(runner.run(request).status, ProcessStatus::Cancelled);
    EXPECT_EQ(trackedWhileRunning, QList<qint64>{pid});
    EXPECT_TRUE(registry.trackedProcessIds().isEmpty());
}

TEST_F(ProcessRunnerTest, RunsOnWorkerThreadsSideBySide) {
    // Both threads call run() on the same runner, with its shared clock and registry, and each
    // must get only its own output.
    const auto runEcho = [this](const QString& text) { return runner.run(helperRun({QStringLiteral("echo"), text})); };
    // Without std::launch::async the call could be deferred to get(), and wait_for would then
    // never report ready.
    auto first = std::async(std::launch::async, runEcho, QStringLiteral("first"));
    auto second = std::async(std::launch::async, runEcho, QStringLiteral("second"));
    ASSERT_EQ(first.wait_for(30s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(first.get().standardOutput, QByteArray("first\n"));
    EXPECT_EQ(second.get().standardOutput, QByteArray("second\n"));
}

}  // namespace
