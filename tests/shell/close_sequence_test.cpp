/*
 * Checks the wording of the question asked when work still runs at closing time, and the order and
 * fault handling of the shutdown steps. The question is built from plain job records. The shutdown
 * tests fill the steps with callbacks that record their calls, one of them stopping a real child
 * process. The time limit passed in is either very short, so that the forced exit happens within
 * the test, or so long that it does not.
 */
#include "app/shell/close_sequence.h"
#include "app/core/child_processes.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using vlx::ProcessingJob;
using vlx::ProcessingState;

// Makes a job that is already running. Left at their defaults, the amounts mean nothing done and a
// total that isn't known.
ProcessingJob job(const QString& id, const QString& title, qint64 done = 0, std::optional<qint64> total = {},
                  const QString& step = {}) {
    ProcessingJob j;
    j.id = id;
    j.title = title;
    j.state = ProcessingState::Running;
    j.done = done;
    j.total = total;
    j.step = step;
    return j;
}

TEST(RunningWorkQuestion, ListsSixJobsAndCountsTheRest) {
    std::vector<ProcessingJob> jobs;
    for (int i = 0; i < 8; ++i)
        jobs.push_back(job(QStringLiteral("organize-%1").arg(i), QStringLiteral("Job %1").arg(i)));
    const auto q = vlx::runningWorkQuestion(jobs);
    EXPECT_EQ(q.title, QStringLiteral("8 things are still running"));
    // Eight jobs give six lines of their own and one closing line for the other 8 - 6 = 2, so
    // seven in all.
    ASSERT_EQ(q.lines.size(), 7);
    EXPECT_EQ(q.lines.last(), QStringLiteral("and 2 more"));
    EXPECT_EQ(q.paragraph, QStringLiteral("Closing now stops them. Anything already finished is kept."));
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The part of an identifier before the colon tells the kind of work.
struct ParagraphCase {
    const char* name;
    std::vector<QString> ids;
    QString paragraph;
};

class RunningWorkParagraph : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(RunningWorkParagraph, SaysWhatClosingMeansForEachKindOfWork) {
    std::vector<ProcessingJob> jobs;
    for (const QString& id : GetParam().ids) jobs.push_back(job(id, QStringLiteral("t")));
    EXPECT_EQ(vlx::runningWorkQuestion(jobs).paragraph, GetParam().paragraph);
}

// A scan alone gets its own sentence and no promise about finished work. With a transcode and
// subtitles together, the transcode sentence comes first and the general one closes the paragraph.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningWorkParagraph,
    ::testing::Values(
        ParagraphCase{"scan",
                      {QStringLiteral("index:/media/TV")},
                      QStringLiteral("Closing now stops them. A library scan picks up where it left off next time.")},
        ParagraphCase{"transcode_and_subtitles",
                      {QStringLiteral("transcode:4"), QStringLiteral("subtitle_gen:2")},
                      QStringLiteral("Closing now stops them. A transcode starts again from the beginning the next "
                                     "time VLX opens, and its unfinished file is removed. Anything already finished "
                                     "is kept.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunningWorkQuestion, OneJobLineShowsStepOrProgress) {
    // A known total wins over the step: 7 of 20 is shown, and "a.mkv" is not.
    const auto one = vlx::runningWorkQuestion(
        {job(QStringLiteral("index:/m"), QStringLiteral("Indexing folder"), 7, 20, QStringLiteral("a.mkv"))});
    EXPECT_EQ(one.title, QStringLiteral("Something is still running"));
    EXPECT_EQ(one.lines, QStringList{QStringLiteral("Indexing folder — 7 of 20")});
    // Without a total the step is shown, even though 3 are done. A total of 0 counts as no total,
    // and with an empty step nothing follows the dash.
    const auto stepOnly = vlx::runningWorkQuestion(
        {job(QStringLiteral("rename"), QStringLiteral("Renaming files"), 3, std::nullopt, QStringLiteral("b.mkv")),
         job(QStringLiteral("x"), QStringLiteral("Empty"), 0, 0)});
    EXPECT_EQ(stepOnly.lines, (QStringList{QStringLiteral("Renaming files — b.mkv"), QStringLiteral("Empty — ")}));
}

TEST(RunningJobs, KeepsOnlyRunningOnes) {
    auto queued = job(QStringLiteral("q"), QStringLiteral("Q"));
    queued.state = ProcessingState::Queued;
    const auto running = vlx::runningJobs({queued, job(QStringLiteral("r"), QStringLiteral("R"))});
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].id, QStringLiteral("r"));
}

TEST(Shutdown, StepsRunInOrderOnceAndATrackedChildIsGone) {
    vlx::ChildProcesses children;
    QProcess sleeper;
    // The child is prepared before it starts and handed over for tracking once it runs. It would
    // sleep for a minute, far longer than the waits below, so its end comes from the shutdown.
    children.prepareTrackedProcess(sleeper);
    sleeper.start(vlx::test::helperProgram(), {QStringLiteral("sleep"), QStringLiteral("60000")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    children.startTrackedProcess(&sleeper);
    // Read while the child runs, because QProcess reports 0 after the end, and signalling process
    // 0 would address the test's own group.
    const qint64 pid = sleeper.processId();

    QStringList order;
    int forced = 0;
    vlx::ShutdownSteps steps;
    steps.closeBackgroundWorkGate = [&] { order << QStringLiteral("pause"); };
    steps.stopChildProcesses = [&] {
        order << QStringLiteral("children");
        return children.stopChildProcesses();
    };
    steps.hideWindow = [&] { order << QStringLiteral("hide"); };
    // Returning false reports work that outlived its time. That is logged, and the steps after it
    // still run.
    steps.stopBackgroundWork = [&] {
        order << QStringLiteral("work");
        return false;
    };
    // The returned text is the reason for an unclean close; it ends up in the log and does not
    // hold back the exit.
    steps.closeDatabase = [&] {
        order << QStringLiteral("database");
        return QStringLiteral("timed out after 3 s");
    };
    steps.exitApplication = [&] { order << QStringLiteral("exit"); };
    steps.forceExit = [&] { ++forced; };

    vlx::test::LogCapture log;
    vlx::Shutdown shutdown(steps, std::chrono::milliseconds(20));
    shutdown.run();
    // The second run must add nothing: the list below still has each step once.
    shutdown.run();
    EXPECT_EQ(order, (QStringList{QStringLiteral("pause"), QStringLiteral("children"), QStringLiteral("hide"),
                                  QStringLiteral("work"), QStringLiteral("database"), QStringLiteral("exit")}));
    EXPECT_TRUE(log.contains(QStringLiteral("onWindowClose: background work still runs after its time")));
    EXPECT_TRUE(log.contains(QStringLiteral("onWindowClose: stopped 1 running FFmpeg process(es)")));
    EXPECT_TRUE(log.contains(QStringLiteral("onWindowClose: db close did not finish cleanly — timed out after 3 s")));
    // The wait lets QProcess collect the ended child. Until then its process entry would remain,
    // and the check below would still find it.
    EXPECT_TRUE(sleeper.waitForFinished(5000));
    // Signal 0 sends nothing and only asks whether the process exists, so a result other than 0
    // means it is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
    // The exit step here only records its call, so the program lives on and the forced exit has to
    // follow after 20 ms. The logged "8s" is fixed wording and does not follow the limit given.
    ASSERT_TRUE(QTest::qWaitFor([&] { return forced == 1; }, 5000));
    EXPECT_TRUE(log.contains(QStringLiteral("onWindowClose: still alive 8s after asking to quit")));
}

TEST(Shutdown, AFailingStepDoesNotStopTheOthers) {
    bool exited = false;
    vlx::ShutdownSteps steps;
    // Only two steps are set, so this also shows that steps left empty are passed over. The
    // exception's text must reach the log, and the exit must still come.
    steps.hideWindow = [] { throw std::runtime_error("no window"); };
    steps.exitApplication = [&] { exited = true; };
    vlx::test::LogCapture log;
    // An hour keeps the forced exit out of this test.
    vlx::Shutdown shutdown(steps, std::chrono::hours(1));
    shutdown.run();
    EXPECT_TRUE(exited);
    EXPECT_TRUE(log.contains(QStringLiteral("onWindowClose: hiding the window failed — no window")));
}

}  // namespace
