#include "app/core/process_runner.h"

#include "app/platform/process_group.h"

#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace vlx {

namespace {

// How long one wait lasts before cancellation and the time limit are looked at again.
constexpr int kWaitSliceMs = 50;
// How long a killed program gets to disappear before the run gives up waiting.
constexpr int kReapLimitMs = 5000;

// Cuts a byte stream into lines for one callback.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(const QString&)>& sink) : sink_(sink) {}

    void feed(const QByteArray& chunk) {
        if (!sink_ || chunk.isEmpty()) return;
        pending_ += chunk;
        qsizetype start = 0;
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
            emitLine(pending_.mid(start, end - start));
            start = end + 1;
        }
        pending_.remove(0, start);
    }

    void finish() {
        if (!sink_ || pending_.isEmpty()) return;
        emitLine(pending_);
        pending_.clear();
    }

private:
    void emitLine(QByteArray line) {
        if (line.endsWith('\r')) line.chop(1);
        sink_(QString::fromUtf8(line));
    }

    const std::function<void(const QString&)>& sink_;
    QByteArray pending_;
};

QString programName(const QString& program) {
    return QFileInfo(program).fileName();
}

}  // namespace

ProcessRunner::ProcessRunner(const Clock& clock, ChildProcesses& registry) : clock_(clock), registry_(registry) {}

ProcessResult ProcessRunner::run(const ProcessRequest& request) const {
    ProcessResult result;
    const QString name = programName(request.program);
    if (request.stopToken.stop_requested()) {
        result.status = ProcessStatus::Cancelled;
        result.errorMessage = QStringLiteral("%1 was cancelled before it started.").arg(name);
        return result;
    }

    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty()) process.setWorkingDirectory(request.workingDirectory);
    if (request.tracked) {
        registry_.prepareTrackedProcess(process);
    } else {
        platform::bindChildToParentLifetime(process);
    }

    const auto startedAt = clock_.steadyNow();
    process.start();
    while (process.state() == QProcess::Starting) process.waitForStarted(kWaitSliceMs);
    if (process.state() == QProcess::NotRunning) {
        result.status = ProcessStatus::FailedToStart;
        result.errorMessage = QStringLiteral("%1 could not be started: %2").arg(name, process.errorString());
        return result;
    }
    if (request.tracked) registry_.startTrackedProcess(&process);
    process.closeWriteChannel();

    LineSplitter outLines(request.onStandardOutputLine);
    LineSplitter errLines(request.onStandardErrorLine);
    const auto drain = [&] {
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        result.standardOutput += out;
        result.standardError += err;
        outLines.feed(out);
        errLines.feed(err);
    };

    std::optional<ProcessStatus> stoppedAs;
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(kWaitSliceMs);
        drain();
        if (process.state() == QProcess::NotRunning) break;
        if (request.stopToken.stop_requested()) {
            stoppedAs = ProcessStatus::Cancelled;
        } else if (clock_.steadyNow() - startedAt >= request.timeLimit) {
            stoppedAs = ProcessStatus::TimedOut;
        }
        if (stoppedAs) break;
    }

    if (stoppedAs) {
        const qint64 pid = process.processId();
        (void)platform::signalProcessTree(pid, platform::StopSignal::Terminate);
        if (!process.waitForFinished(static_cast<int>(request.killAfter.count()))) {
            (void)platform::signalProcessTree(pid, platform::StopSignal::Kill);
            process.waitForFinished(kReapLimitMs);
        }
    }
    drain();
    outLines.finish();
    errLines.finish();

    if (stoppedAs == ProcessStatus::Cancelled) {
        result.status = ProcessStatus::Cancelled;
        result.errorMessage = QStringLiteral("%1 was cancelled.").arg(name);
    } else if (stoppedAs == ProcessStatus::TimedOut) {
        result.status = ProcessStatus::TimedOut;
        result.errorMessage = QStringLiteral("%1 did not finish within %2 s and was stopped.")
                                  .arg(name)
                                  .arg(static_cast<double>(request.timeLimit.count()) / 1000.0);
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.status = ProcessStatus::Crashed;
        result.errorMessage = QStringLiteral("%1 ended abnormally.").arg(name);
    } else {
        result.status = ProcessStatus::Finished;
        result.exitCode = process.exitCode();
    }
    return result;
}

}  // namespace vlx
