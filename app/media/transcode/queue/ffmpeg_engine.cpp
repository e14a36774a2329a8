/*
 * Runs FFmpeg for a conversion and reports how it ended. A run first passes the free-space check
 * and the search for the program, then gets progress arguments added and blocks until the process
 * ends. Meanwhile standard error supplies the input's duration and standard output the progress,
 * which together give the fraction done.
 */
#include "app/media/transcode/queue/ffmpeg_engine.h"

#include "app/catalog/scan/stream_facts.h"
#include "app/core/process_runner.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace vlx {

namespace {

// Whole hours are shown as hours, all else in seconds: 7200000 ms gives "2h" and 1500 ms gives
// "1.5s", while 90 minutes leaves a remainder and is given in seconds.
QString limitText(std::chrono::milliseconds limit) {
    if (limit >= std::chrono::hours{1} && limit % std::chrono::hours{1} == std::chrono::milliseconds{0}) {
        return QStringLiteral("%1h").arg(std::chrono::duration_cast<std::chrono::hours>(limit).count());
    }
    return QStringLiteral("%1s").arg(static_cast<double>(limit.count()) / 1000.0);
}

FfmpegRunOutcome outcomeOf(ProcessStatus status) {
    switch (status) {
        case ProcessStatus::Finished:
            return FfmpegRunOutcome::finished;
        case ProcessStatus::FailedToStart:
            return FfmpegRunOutcome::failedToStart;
        case ProcessStatus::Crashed:
            return FfmpegRunOutcome::crashed;
        case ProcessStatus::TimedOut:
            return FfmpegRunOutcome::timedOut;
        case ProcessStatus::Cancelled:
            return FfmpegRunOutcome::cancelled;
    }
    return FfmpegRunOutcome::failedToStart;
}

}  // namespace

// Arguments that already hold "-progress" come back unchanged, so the option is not given twice.
QStringList withProgressReport(const QStringList& arguments) {
    if (arguments.contains(QStringLiteral("-progress"))) return arguments;
    QStringList result = arguments;
    const qsizetype firstInput = result.indexOf(QStringLiteral("-i"));
    // Each insert at the same index pushes the earlier ones right, so they are made in reverse.
    // "-y -i in.mkv" becomes "-y -progress pipe:1 -nostats -i in.mkv". Without an "-i" they go to
    // the front.
    const qsizetype at = firstInput < 0 ? 0 : firstInput;
    result.insert(at, QStringLiteral("-nostats"));
    result.insert(at, QStringLiteral("pipe:1"));
    result.insert(at, QStringLiteral("-progress"));
    return result;
}

FfmpegEngine::FfmpegEngine() : FfmpegEngine(Options{}) {}

FfmpegEngine::FfmpegEngine(Options options) : options_(std::move(options)) {
    // `runFfmpeg` dereferences both pointers unchecked, so the shared instances fill in whatever
    // the options left null.
    if (!options_.clock) options_.clock = &SystemClock::instance();
    if (!options_.registry) options_.registry = &ChildProcesses::instance();
}

bool FfmpegEngine::ensureFreeSpace(const QString& inputPath, const QString& outputPath) const {
    const QFileInfo input(inputPath);
    const qint64 size = input.isFile() ? input.size() : 0;
    // The input's size stands in for the output's, which is not known yet. A missing or empty
    // input gives no estimate, and the run is let through.
    if (size <= 0) return true;
    if (checkFreeSpace(QFileInfo(outputPath).absolutePath(), size, options_.freeSpace).fits) return true;
    qWarning().noquote() << QStringLiteral(
                                "FfmpegEngine: refusing to write %1 — the volume cannot hold another %2 bytes")
                                .arg(outputPath)
                                .arg(size);
    return false;
}

FfmpegRunResult FfmpegEngine::runFfmpegArgs(const QStringList& arguments, const FfmpegRunOptions& options) const {
    // The space check needs both paths and is skipped when either is absent. The exit code -1 in
    // these early returns means that no process ran.
    if (options.inputPath && options.outputPath && !ensureFreeSpace(*options.inputPath, *options.outputPath)) {
        return {FfmpegRunOutcome::notEnoughSpace,
                -1,
                QStringLiteral("The drive of the output does not have enough free space."),
                {}};
    }
    const std::optional<QString> ffmpeg = options_.locator.ffmpegPath();
    if (!ffmpeg) return {FfmpegRunOutcome::ffmpegMissing, -1, QStringLiteral("FFmpeg is not installed."), {}};
    return runFfmpeg(*ffmpeg, arguments, options);
}

FfmpegRunResult FfmpegEngine::runFfmpeg(const QString& ffmpegPath, const QStringList& arguments,
                                        const FfmpegRunOptions& options) const {
    const QStringList runArguments = withProgressReport(arguments);
    qInfo().noquote() << QStringLiteral("FfmpegEngine: %1 %2").arg(ffmpegPath, runArguments.join(QLatin1Char(' ')));

    // Both callbacks run on this thread, one after the other.
    std::optional<double> durationSeconds;
    FfmpegProgressReader reader([&](FfmpegProgress report) {
        if (!options.onProgress) return;
        // Until a duration has been read, reports go out without a fraction computed here. At
        // 300000 ms of a 1200 second input it is 0.25; the clamp holds it at 1 when the time runs
        // past the stated duration.
        if (durationSeconds && *durationSeconds > 0.0) {
            const double done = static_cast<double>(report.time.count()) / 1000.0 / *durationSeconds;
            report.fraction = std::clamp(done, 0.0, 1.0);
        }
        options.onProgress(report);
    });

    ProcessRequest request(ffmpegPath, runArguments, options_.timeLimit);
    request.tracked = true;
    request.stopToken = options.stopToken;
    request.killAfter = kStopGrace;
    request.onStandardOutputLine = [&](const QString& line) { reader.addLine(line); };
    request.onStandardErrorLine = [&](const QString& line) {
        // The first duration found is kept, so a later line, such as that of a second input, does
        // not shift the fraction.
        if (!durationSeconds) durationSeconds = readFfmpegDuration(line);
    };

    // The callbacks hold references to locals of this method, which works because `run` returns
    // after the process has ended.
    const ProcessResult ran = ProcessRunner(*options_.clock, *options_.registry).run(request);
    if (ran.status == ProcessStatus::TimedOut) {
        qWarning().noquote()
            << QStringLiteral("FfmpegEngine: transcode exceeded %1 — killing").arg(limitText(options_.timeLimit));
    }
    // The outcome comes from the status alone; the exit code is handed on beside it, so a caller
    // has to look at both to know whether FFmpeg succeeded.
    return {outcomeOf(ran.status), ran.exitCode, ran.errorMessage, ran.standardError};
}

}  // namespace vlx
