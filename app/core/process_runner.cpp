#include "app/core/process_runner.h"

#include "app/platform/process_group.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

namespace vlx {

namespace {

// How long one wait lasts before cancellation and the time limit are looked at again.
constexpr int kWaitSliceMs = 50;
// How long a killed program gets to disappear before the run gives up waiting.
constexpr int kReapLimitMs = 5000;

// Cuts a byte stream into lines for one callback. A line that grows past
// kLongestOutputLineBytes without a line end is handed on in pieces, so an
// endless line is never held whole.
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
        while (pending_.size() > kLongestOutputLineBytes) {
            const qsizetype cut = pieceEnd(pending_);
            emitLine(pending_.left(cut));
            pending_.remove(0, cut);
        }
    }

    void finish() {
        if (!sink_ || pending_.isEmpty()) return;
        emitLine(pending_);
        pending_.clear();
    }

private:
    // Where a piece of an overlong line ends: at the limit, moved back to the
    // start of a UTF-8 sequence so that no character is split.
    static qsizetype pieceEnd(const QByteArray& text) {
        qsizetype cut = kLongestOutputLineBytes;
        for (int back = 0; back < 3 && (static_cast<uchar>(text.at(cut)) & 0xC0) == 0x80; ++back) --cut;
        return cut;
    }

    void emitLine(QByteArray line) {
        if (line.endsWith('\r')) line.chop(1);
        sink_(QString::fromUtf8(line));
    }

    const std::function<void(const QString&)>& sink_;
    QByteArray pending_;
};

// Collects one output stream for the result: all of it, or, when its lines go
// to a callback, only its last kKeptOutputTailBytes.
class OutputCollector {
public:
    OutputCollector(QByteArray& kept, const std::function<void(const QString&)>& sink)
        : kept_(kept), lines_(sink), tailOnly_(static_cast<bool>(sink)) {}

    void feed(const QByteArray& chunk) {
        kept_ += chunk;
        // Trimmed in steps of at least the tail's size, so that a chatty program
        // does not cost a move of the whole tail for every read.
        if (tailOnly_ && kept_.size() > 2 * kKeptOutputTailBytes) keepTail();
        lines_.feed(chunk);
    }

    void finish() {
        if (tailOnly_ && kept_.size() > kKeptOutputTailBytes) keepTail();
        lines_.finish();
    }

private:
    // Keeps the tail from the first line start within it, when it has one.
    void keepTail() {
        kept_.remove(0, kept_.size() - kKeptOutputTailBytes);
        const qsizetype lineEnd = kept_.indexOf('\n');
        if (lineEnd >= 0 && lineEnd + 1 < kept_.size()) kept_.remove(0, lineEnd + 1);
    }

    QByteArray& kept_;
    LineSplitter lines_;
    bool tailOnly_;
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
    if (!request.extraEnvironment.empty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : request.extraEnvironment) environment.insert(name, value);
        process.setProcessEnvironment(environment);
    }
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

    OutputCollector out(result.standardOutput, request.onStandardOutputLine);
    OutputCollector err(result.standardError, request.onStandardErrorLine);
    const auto drain = [&] {
        out.feed(process.readAllStandardOutput());
        err.feed(process.readAllStandardError());
    };
    // Output is taken as soon as it is read, also inside the waits below, so
    // the process object never holds more than one read of it.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, drain);
    QObject::connect(&process, &QProcess::readyReadStandardError, drain);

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
        // The program's lines still reach the callbacks while it has time to end.
        const qint64 pid = process.processId();
        (void)platform::signalProcessTree(pid, platform::StopSignal::Terminate);
        const auto askedAt = clock_.steadyNow();
        while (process.state() != QProcess::NotRunning && !process.waitForFinished(kWaitSliceMs)) {
            if (process.state() == QProcess::NotRunning) break;
            if (clock_.steadyNow() - askedAt >= request.killAfter) {
                (void)platform::signalProcessTree(pid, platform::StopSignal::Kill);
                process.waitForFinished(kReapLimitMs);
                break;
            }
        }
    }
    drain();
    out.finish();
    err.finish();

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
