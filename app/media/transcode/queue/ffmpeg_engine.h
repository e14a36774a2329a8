#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/child_processes.h"
#include "app/core/clock.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/media/transcode/queue/ffmpeg_progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

// How an ffmpeg run of the engine ended.
enum class FfmpegRunOutcome {
    finished,        // ffmpeg ended by itself; `exitCode` says how
    ffmpegMissing,   // no ffmpeg program was found; nothing was started
    notEnoughSpace,  // the output's volume cannot hold the result; nothing was started
    failedToStart,
    crashed,    // ended by a signal the engine did not send
    cancelled,  // stopped through the stop token
    timedOut,   // ran past the time limit and was stopped
};

struct FfmpegRunResult {
    FfmpegRunOutcome outcome = FfmpegRunOutcome::failedToStart;
    int exitCode = -1;           // meaningful for finished only
    QString errorMessage;        // a plain sentence for every outcome but finished
    QByteArray errorOutputTail;  // the end of ffmpeg's error output, for the failure details

    bool succeeded() const { return outcome == FfmpegRunOutcome::finished && exitCode == 0; }
};

using FfmpegProgressCallback = std::function<void(const FfmpegProgress&)>;

// What a run needs besides its arguments. With an input and an output path
// the free-space check runs first; progress reports arrive on the running
// thread.
struct FfmpegRunOptions {
    std::optional<QString> inputPath;
    std::optional<QString> outputPath;
    FfmpegProgressCallback onProgress;
    std::stop_token stopToken;
};

// Runs the long ffmpeg processes of the transcode queue: transcodes,
// track-surgery remuxes and picture-subtitle extractions. It refuses to start
// without ffmpeg or when the output's volume is short of space, runs ffmpeg
// as a tracked child process, turns its "-progress pipe:1" report into
// progress with a completed fraction, stops it when the stop token fires
// (terminate, then kill after the grace period) and after the time limit.
// Keeps no state between runs; several runs may go on at once from different
// threads. Every run blocks its thread until ffmpeg has ended: call it on a
// worker, never the UI thread.
class FfmpegEngine {
public:
    static constexpr std::chrono::hours kDefaultTimeLimit{8};
    static constexpr std::chrono::seconds kStopGrace{5};

    struct Options {
        FfmpegLocator locator = FfmpegLocator();
        FreeSpaceProbe freeSpace = &freeSpaceOf;
        std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
        const Clock* clock = &SystemClock::instance();
        ChildProcesses* registry = &ChildProcesses::instance();
    };

    FfmpegEngine();
    explicit FfmpegEngine(Options options);

    // The free-space check, then the run of the ffmpeg the locator finds.
    FfmpegRunResult runFfmpegArgs(const QStringList& arguments, const FfmpegRunOptions& options) const;

    // Runs this ffmpeg with the arguments (the output path last), asking for
    // the machine-readable progress report when the arguments do not already.
    FfmpegRunResult runFfmpeg(const QString& ffmpegPath, const QStringList& arguments,
                              const FfmpegRunOptions& options) const;

    // Whether the output may be written: false only when the input has a size
    // and the output's volume cannot hold that size plus the 2 GiB reserve.
    // An unknown free space, or a missing input, lets it be written.
    bool ensureFreeSpace(const QString& inputPath, const QString& outputPath) const;

private:
    Options options_;
};

// The arguments with "-progress pipe:1 -nostats" placed before the first
// input, unless they already ask for a progress report.
QStringList withProgressReport(const QStringList& arguments);

}  // namespace vlx
