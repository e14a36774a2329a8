#pragma once

#include "app/core/child_processes.h"
#include "app/core/clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>
#include <utility>
#include <vector>

namespace vlx {

// A stream whose lines go to a callback is kept in the result only as its end
// (the part an error message needs): at most this many bytes, from a line start.
inline constexpr qsizetype kKeptOutputTailBytes = 64 * 1024;
// A longer line reaches its callback in pieces of at most this many bytes.
inline constexpr qsizetype kLongestOutputLineBytes = 64 * 1024;

// One run of an external program. Arguments are handed to the program as a
// list, never through a shell.
struct ProcessRequest {
    ProcessRequest(QString program, QStringList arguments, std::chrono::milliseconds timeLimit)
        : program(std::move(program)), arguments(std::move(arguments)), timeLimit(timeLimit) {}

    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeLimit;  // measured from the start; the run is stopped when it passes
    QString workingDirectory;             // empty: the current folder
    // Variables set for the program on top of the application's own environment.
    std::vector<std::pair<QString, QString>> extraEnvironment;

    // Called on the running thread for every line of output, without its line
    // end; a last line without a line end is delivered when the program ends.
    // With a callback, the result keeps only the tail of that stream.
    std::function<void(const QString&)> onStandardOutputLine;
    std::function<void(const QString&)> onStandardErrorLine;

    // A requested stop cancels the run.
    std::stop_token stopToken;

    // Long-running programs are registered with ChildProcesses, so that the
    // close sequence kills them.
    bool tracked = false;

    // How long a stopped program has between the polite request to end and the
    // kill, measured on the runner's clock; its lines still reach the callbacks then.
    std::chrono::milliseconds killAfter{2000};
};

enum class ProcessStatus { Finished, FailedToStart, Crashed, TimedOut, Cancelled };

struct ProcessResult {
    ProcessStatus status = ProcessStatus::FailedToStart;
    int exitCode = -1;          // meaningful for Finished only
    QByteArray standardOutput;  // whole, or its tail when its lines went to a callback
    QByteArray standardError;   // the same
    QString errorMessage;       // a plain sentence for every status but Finished

    bool succeeded() const { return status == ProcessStatus::Finished && exitCode == 0; }
};

// Runs external programs synchronously on the calling thread (a worker thread,
// never the UI thread), honouring the time limit and cancellation while it
// waits. Every run, also one whose program cannot be started, yields exactly
// one result. Stopping is polite first (SIGTERM to the program and everything
// it started), then forced (SIGKILL) after `killAfter`. Every child is set up
// to die with the application.
class ProcessRunner {
public:
    explicit ProcessRunner(const Clock& clock = SystemClock::instance(),
                           ChildProcesses& registry = ChildProcesses::instance());

    ProcessResult run(const ProcessRequest& request) const;

private:
    const Clock& clock_;
    ChildProcesses& registry_;
};

}  // namespace vlx
