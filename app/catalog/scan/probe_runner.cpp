#include "app/catalog/scan/probe_runner.h"

#include "app/core/process_runner.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

// Enough workers that two files probed side by side, or a batch, never wait
// for a hung probe to be killed.
constexpr int kProbeWorkers = 32;

}  // namespace

bool ProbeResult::timedOut() const {
    return exitCode == kProbeTimedOutExitCode && standardError == QLatin1String(kProbeTimedOutText);
}

Result<ProbeResult> runProbeNow(const ProcessRunner& runner, const QString& executable,
                                               const QStringList& arguments, std::chrono::milliseconds timeLimit,
                                               std::stop_token stop,
                                               std::vector<std::pair<QString, QString>> extraEnvironment) {
    ProcessRequest request(executable, arguments, timeLimit);
    request.stopToken = std::move(stop);
    request.extraEnvironment = std::move(extraEnvironment);
    request.tracked = true;
    // A probe past its limit has nothing left worth waiting for: kill it at once.
    request.killAfter = std::chrono::milliseconds::zero();
    const ProcessResult run = runner.run(request);
    if (run.status == ProcessStatus::FailedToStart || run.status == ProcessStatus::Cancelled) {
        return tl::make_unexpected(run.errorMessage);
    }
    ProbeResult result;
    result.standardOutput = QString::fromUtf8(run.standardOutput);
    if (run.status == ProcessStatus::TimedOut) {
        result.exitCode = kProbeTimedOutExitCode;
        result.standardError = QString::fromLatin1(kProbeTimedOutText);
        return result;
    }
    result.exitCode = run.exitCode;
    result.standardError = QString::fromUtf8(run.standardError);
    return result;
}

QFuture<Result<ProbeResult>> runProbe(const QString& executable, const QStringList& arguments,
                                                     std::chrono::milliseconds timeLimit) {
    return QtConcurrent::run(&probeThreadPool(), [executable, arguments, timeLimit] {
        const ProcessRunner runner;
        return runProbeNow(runner, executable, arguments, timeLimit);
    });
}

QThreadPool& probeThreadPool() {
    // Never destroyed: a pool's destructor waits for its workers, and a probe
    // still running at exit would hold the exit up to its limit. Its children
    // die with the process.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(kProbeWorkers);
        return created;
    }();
    return *pool;
}

}  // namespace vlx
