/*
 * Words the question asked about running work when the window closes, and carries out the shutdown
 * itself. The question is built from the jobs filtered down to the running ones. The shutdown goes
 * through optional steps in a fixed order, each guarded so that a failure is logged and the next
 * one still gets its turn. A detached thread forces the exit if the process outlives the quit
 * request.
 */
#include "app/shell/close_sequence.h"

#include "app/automation/processing/processing_job_text.h"

#include <QDebug>

#include <exception>
#include <thread>

namespace vlx {
namespace {

// With 8 running jobs the question shows six lines and then "and 2 more"; with exactly 6 there is
// no extra line.
constexpr int kJobsListed = 6;

// Keeps one failing step from ending the shutdown early. This holds for exceptions derived from
// std::exception, so steps should throw nothing else.
template <typename F>
void guarded(const char* what, F&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("onWindowClose: %1 failed — %2")
                                    .arg(QString::fromLatin1(what), QString::fromUtf8(error.what()));
    }
}

}  // namespace

std::vector<ProcessingJob> runningJobs(const std::vector<ProcessingJob>& jobs) {
    std::vector<ProcessingJob> running;
    for (const ProcessingJob& job : jobs) {
        if (job.state == ProcessingState::Running) running.push_back(job);
    }
    return running;
}

// The kind of a job is read from the prefix of its id, so a change to those prefixes where jobs
// are created must be made here too.
RunningWorkQuestion runningWorkQuestion(const std::vector<ProcessingJob>& running) {
    RunningWorkQuestion question;
    const int count = static_cast<int>(running.size());
    question.title = count == 1 ? QStringLiteral("Something is still running")
                                : QStringLiteral("%1 things are still running").arg(count);
    bool scans = false;
    bool transcodes = false;
    bool others = false;
    for (int i = 0; i < count; ++i) {
        const ProcessingJob& job = running[static_cast<size_t>(i)];
        if (job.id.startsWith(QStringLiteral("index:"))) {
            scans = true;
        } else if (job.id.startsWith(QStringLiteral("transcode:"))) {
            transcodes = true;
        } else {
            others = true;
        }
        // Only the listing is capped. The flags above are set for every job, so a transcode in
        // seventh place still adds its sentence.
        if (i < kJobsListed) {
            // A job without a total has no measurable progress, so its current step is shown
            // instead.
            question.lines << job.title + QStringLiteral(" — ") + (job.total ? jobProgressText(job) : job.step);
        }
    }
    if (count > kJobsListed) question.lines << QStringLiteral("and %1 more").arg(count - kJobsListed);

    // One scan and one transcode give three sentences: the opening one, the scan's and the
    // transcode's. The last sentence is added only when a job of another kind runs.
    QStringList sentences{QStringLiteral("Closing now stops them.")};
    if (scans) sentences << QStringLiteral("A library scan picks up where it left off next time.");
    if (transcodes) {
        sentences << QStringLiteral(
            "A transcode starts again from the beginning the next time VLX opens, and its unfinished file is "
            "removed.");
    }
    if (others) sentences << QStringLiteral("Anything already finished is kept.");
    question.paragraph = sentences.join(QLatin1Char(' '));
    return question;
}

Shutdown::Shutdown(ShutdownSteps steps, std::chrono::milliseconds forcedExitAfter, QObject* parent)
    : QObject(parent), steps_(std::move(steps)), forcedExitAfter_(forcedExitAfter) {}

void Shutdown::run() {
    if (started_) return;
    // Set before the first step, so a second call, even one made from inside a step, returns at
    // once.
    started_ = true;
    if (steps_.closeBackgroundWorkGate) guarded("closing the background-work gate", steps_.closeBackgroundWorkGate);
    // Comes before the wait for background work, so that a worker held up by a child process can
    // finish.
    if (steps_.stopChildProcesses) {
        guarded("stopping child processes",
                [this] {
                    const int stopped = steps_.stopChildProcesses();
                    if (stopped > 0) {
                        qInfo().noquote()
                            << QStringLiteral("onWindowClose: stopped %1 running FFmpeg process(es)").arg(stopped);
                    }
                });
    }
    // Hidden before the steps that may take long, so the user is not left looking at a window that
    // no longer reacts.
    if (steps_.hideWindow) guarded("hiding the window", steps_.hideWindow);
    if (steps_.stopBackgroundWork) {
        guarded("stopping background work", [this] {
            // False means the work did not end in its time; that is logged and the sequence goes
            // on.
            if (!steps_.stopBackgroundWork()) {
                qWarning().noquote() << QStringLiteral(
                    "onWindowClose: background work still runs after its time; the database closes under it");
            }
        });
    }
    if (steps_.closeDatabase) {
        guarded("closing the database", [this] {
            // An empty answer means the database closed without a problem.
            const QString problem = steps_.closeDatabase();
            if (!problem.isEmpty()) {
                qWarning().noquote() << QStringLiteral("onWindowClose: db close did not finish cleanly — ") + problem;
            }
        });
    }
    // The forced exit runs on its own thread: once the event loop has ended no
    // timer fires, and a destructor that waits too long must not keep a hidden
    // window's process alive.
    std::thread([delay = forcedExitAfter_, forceExit = steps_.forceExit] {
        // The delay and the exit function are captured as copies because this detached thread may
        // outlive the Shutdown object. The time counts from here, after the steps above. When the
        // process ends sooner, the thread goes with it.
        std::this_thread::sleep_for(delay);
        qWarning().noquote() << QStringLiteral(
            "onWindowClose: still alive 8s after asking to quit — exiting so the window cannot sit there "
            "unresponsive.");
        if (forceExit) forceExit();
    }).detach();
    // Asked for only once the forced exit is armed, so a quit that hangs is covered as well.
    if (steps_.exitApplication) {
        guarded("exitApplication", steps_.exitApplication);
        qInfo().noquote() << QStringLiteral("onWindowClose: exitApplication answered exit");
    }
}

}  // namespace vlx
