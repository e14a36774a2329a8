#pragma once

#include <QList>
#include <QtGlobal>

#include <memory>

class QProcess;

namespace vlx {

// The registry of long-running child processes (FFmpeg runs, subtitle
// alignment and generation, photo conversion, audio analysis), so that they
// end with the application: the close sequence kills every registered process
// with stopChildProcesses, and each child is set up before it starts to be
// killed by the kernel when the application dies for any other reason.
//
// Use: prepareTrackedProcess(process) before process.start(), then
// startTrackedProcess(&process) right after it. A tracked process must be
// started from the UI thread, or synchronously from a worker thread that waits
// for it to end (as ProcessRunner does): the kernel kills the child when the
// thread that started it ends.
//
// Safe to use from any thread. The registry only keeps process ids; it never
// touches a QProcess object from another thread than the one that owns it.
class ChildProcesses {
public:
    ChildProcesses();
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // The registry of the process, created on first use.
    static ChildProcesses& instance();

    // Before start(): the child will lead its own process group and die with
    // this process.
    void prepareTrackedProcess(QProcess& process);

    // Right after start(): adds the process to the registry until it finishes
    // or fails, and yields it for chaining. A process that is not running (it
    // failed to start or has already ended) is not added.
    QProcess* startTrackedProcess(QProcess* process);

    // Empties the registry and force-kills every process in it together with
    // its process group. Yields how many processes were registered.
    int stopChildProcesses();

    // Ids of the registered processes, in no particular order.
    QList<qint64> trackedProcessIds() const;

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

}  // namespace vlx
