/*
 * Estimates the bitrate an encode would give by running FFmpeg on short clips and reading its
 * error output. The measuring loop picks the clip starts, turns the job's own arguments into clip
 * arguments, runs them one at a time, and parses each log for encoded bytes and progress. Bytes
 * and seconds are summed over the counted clips and divided only at the end. The parsing and
 * argument helpers keep no state between calls; the service holds just the runner, the FFmpeg
 * lookup and the time limit.
 */
#include "app/media/transcode/transcode_sample_service.h"

#include "app/core/process_runner.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/size_model.h"
#include "app/media/transcode/transcode_args.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

QString threeDecimals(double seconds) {
    // Never the C locale's printf: a comma locale would give "448,750".
    return QString::number(seconds, 'f', 3);
}

void logSampleLine(const QString& line) {
    qInfo().noquote() << QStringLiteral("TranscodeSampleService: ") + line;
}

}  // namespace

std::vector<double> sampleClipStarts(double durationSeconds) {
    const double x = durationSeconds;
    // Written as a negation so that NaN is refused along with zero and negative durations.
    if (!(x > 0)) return {};
    const double a = 0.95 * x - kSampleClipSeconds;
    const double b = 0.05 * x;
    if (!(a > b)) return x >= 2 ? std::vector<double>{0.0} : std::vector<double>{};
    // A 100 s file has a = 80 and b = 5, so 75 / 15 gives five clips, starting at 12.5, 27.5,
    // 42.5, 57.5 and 72.5. A 20 s file leaves only 3 s between the bounds; the clamp raises its
    // zero to one clip, at 2.5.
    const int k = std::clamp(static_cast<int>(std::floor((a - b) / kSampleClipSeconds)), 1, 6);
    std::vector<double> starts;
    starts.reserve(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) starts.push_back(b + (j + 0.5) * (a - b) / k);
    return starts;
}

std::optional<double> lastProgressSeconds(const QString& errorOutput) {
    static const QRegularExpression pattern(QStringLiteral(R"(time=\s*(\d+):(\d{2}):(\d{2}(?:\.\d+)?))"));
    std::optional<double> seconds;
    // Each match overwrites the one before, so the last progress line wins: "time=00:01:02.50"
    // gives 62.5. A time without digits, such as "N/A", does not match and leaves the earlier
    // value.
    for (auto it = pattern.globalMatch(errorOutput); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        seconds = match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
    }
    if (!seconds || !(*seconds > 0)) return std::nullopt;
    return seconds;
}

std::optional<qint64> encodedVideoBytes(const QString& errorOutput) {
    // FFmpeg writes "kB" for 1024 bytes, as newer versions' "KiB" says.
    static const QRegularExpression pattern(QStringLiteral(R"(video:\s*(\d+)\s*(KiB|kB))"));
    std::optional<qint64> bytes;
    for (auto it = pattern.globalMatch(errorOutput); it.hasNext();) bytes = it.next().captured(1).toLongLong() * 1024;
    // A figure of zero counts as no measurement, the same as no match at all.
    if (!bytes || *bytes <= 0) return std::nullopt;
    return bytes;
}

QStringList clipEncodeArgs(const TranscodeProfile& profile, const QString& inputPath, const QString& outputPath,
                           const GpuCapabilityReport& report, const std::optional<TrackInventory>& inventory,
                           const std::optional<QString>& hdrKind, double startSeconds, double lengthSeconds) {
    QStringList args = buildTranscodeArgs(profile, inputPath, outputPath, report, inventory, hdrKind);
    const qsizetype input = args.indexOf(QStringLiteral("-i"));
    // Placed before "-i", the seek applies to the input, so FFmpeg does not decode everything up
    // to the start. The value goes in first and "-ss" then takes the same index, which leaves them
    // in the order "-ss", value, "-i".
    if (startSeconds > 0 && input >= 0) {
        args.insert(input, threeDecimals(startSeconds));
        args.insert(input, QStringLiteral("-ss"));
    }
    // Relies on the output path being the last argument. The length goes in just before it, and
    // "-t" then goes in before the length, so the list ends with "-t", "15.000", output.
    args.insert(args.size() - 1, threeDecimals(lengthSeconds));
    args.insert(args.size() - 2, QStringLiteral("-t"));
    return args;
}

TranscodeSampleService::TranscodeSampleService(const ProcessRunner& runner, FfmpegLookup findFfmpeg,
                                               std::chrono::milliseconds clipTimeLimit)
    : runner_(runner), findFfmpeg_(std::move(findFfmpeg)), clipTimeLimit_(clipTimeLimit) {}

SampleClipRun TranscodeSampleService::runSampleClip(const QString& ffmpeg, const QStringList& args,
                                                    std::stop_token stop) const {
    // Without -nostdin FFmpeg reads its input pipe for key commands.
    ProcessRequest request(ffmpeg, QStringList{QStringLiteral("-nostdin")} + args, clipTimeLimit_);
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult result = runner_.run(request);
    SampleClipRun run;
    run.errorOutput = QString::fromUtf8(result.standardError);
    // Any status other than a finished run leaves the exit code at -1, so the caller's test for a
    // non-zero code also covers clips that never started or were cut off.
    if (result.status == ProcessStatus::Finished) {
        run.exitCode = result.exitCode;
    } else if (result.status == ProcessStatus::FailedToStart) {
        run.errorOutput = result.errorMessage;
    }
    return run;
}

std::optional<SampleMeasurement> TranscodeSampleService::measureFileSamples(
    const QString& path, TranscodeProfile profile, const GpuCapabilityReport& report,
    const std::optional<TrackInventory>& inventory, std::stop_token stop, const std::optional<QString>& hdrKind,
    double durationSeconds) const {
    const std::optional<QString> ffmpeg = findFfmpeg_ ? findFfmpeg_() : std::nullopt;
    if (!ffmpeg || !QFileInfo::exists(path)) return std::nullopt;
    const std::vector<double> starts = sampleClipStarts(durationSeconds);
    if (starts.empty()) return std::nullopt;

    // The profile is a by-value copy, so the switch to the processor below stays within this call.
    QString encoder = encoderForProfile(profile, report);
    const QString extension = profile.outputContainer.toLower();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vlx_transcode_sample_XXXXXX"));
    if (!folder.isValid()) {
        logSampleLine(QStringLiteral("sample encode failed for %1: %2").arg(path, folder.errorString()));
        return std::nullopt;
    }

    qint64 bytes = 0;
    double seconds = 0;
    int count = 0;
    // The loop header does not advance n: each path through the body does so itself, except the
    // processor fallback, which repeats the same clip.
    for (std::size_t n = 0; n < starts.size();) {
        if (stop.stop_requested()) return std::nullopt;
        const double start = starts[n];
        const double length = std::min(durationSeconds - start, kSampleClipSeconds);
        if (!(length > 0)) {
            ++n;
            continue;
        }
        const QString clip = folder.filePath(QStringLiteral("clip%1.%2").arg(n).arg(extension));
        const SampleClipRun run =
            runSampleClip(*ffmpeg, clipEncodeArgs(profile, path, clip, report, inventory, hdrKind, start, length), stop);
        // Checked before the exit code, because a stopped run also looks like a failure and would
        // otherwise be logged and set off the processor fallback.
        if (stop.stop_requested()) return std::nullopt;
        if (run.exitCode != 0) {
            logSampleLine(QStringLiteral("clip %1 exit %2 for %3").arg(n).arg(run.exitCode).arg(path));
            if (hasProcessorFallback(profile, report)) {
                // The switch stays off, so this happens at most once per file.
                profile = withoutGpu(profile);
                encoder = encoderForProfile(profile, report);
                continue;
            }
            ++n;
            continue;
        }
        const std::optional<qint64> clipBytes = encodedVideoBytes(run.errorOutput);
        // Without a progress figure the requested length is taken. With one, the smaller value
        // counts, so a clip of 15 s that ended after 9.2 s adds 9.2.
        double counted = length;
        if (const std::optional<double> progress = lastProgressSeconds(run.errorOutput)) counted = std::min(length, *progress);
        // Clips with under one second of video are left out of the sums. Their files stay until
        // the temporary folder goes, while counted ones are deleted at once to keep disk use low.
        if (clipBytes && counted >= 1) {
            removeFile(clip);
            bytes += *clipBytes;
            seconds += counted;
            ++count;
        }
        ++n;
    }
    if (count < 1 || !(seconds > 0)) return std::nullopt;
    // Dividing the totals weights each clip by its length: 3,000,000 bytes over 12 s give 2000
    // kbit/s.
    return SampleMeasurement{static_cast<double>(bytes) * 8 / 1000 / seconds, seconds, count, encoder};
}

}  // namespace vlx
