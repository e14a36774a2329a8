/*
 * Runs ffprobe on a video and reduces its JSON report to a length in milliseconds. The outcome of
 * the run is sorted first, and the output is parsed only after a successful run. Every failure
 * leaves the length at 0, which the variant in seconds turns into an empty value.
 */
#include "app/subtitles/video_duration_probe.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/json.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"

#include <cmath>

namespace vlx {

qint64 parseProbeDuration(const QByteArray& json) {
    // Past this many ms the count no longer fits a 64-bit whole number.
    constexpr double kLongestMs = 9.0e18;
    const Json report = parseUntrustedJson<Json>(json);
    if (!report.is_object()) return 0;
    const auto format = report.find("format");
    if (format == report.end() || !format->is_object()) return 0;
    const auto duration = format->find("duration");
    if (duration == format->end()) return 0;
    double seconds = 0.0;
    if (duration->is_number()) {
        seconds = duration->get<double>();
    } else if (duration->is_string()) {
        // ffprobe usually gives the duration as text: "5025.480000" becomes 5025480 ms.
        bool ok = false;
        seconds = QString::fromStdString(duration->get<std::string>()).toDouble(&ok);
        if (!ok) return 0;
    } else {
        return 0;
    }
    const double milliseconds = seconds * 1000.0;
    if (!(seconds > 0.0) || !(milliseconds < kLongestMs)) return 0;
    return std::llround(milliseconds);
}

VideoDurationProbe probeVideoDuration(const FfmpegLocator& tools, const QString& videoPath,
                                      std::chrono::milliseconds limit, std::stop_token stop) {
    VideoDurationProbe probe;
    const std::optional<QString> ffprobe = tools.ffprobePath();
    if (!ffprobe) {
        probe.ffprobeMissing = true;
        return probe;
    }
    ProcessRequest request(*ffprobe,
                           QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                       QStringLiteral("json"), QStringLiteral("-show_format")} +
                               localInput(videoPath),
                           limit);
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult ran = ProcessRunner().run(request);
    // Neither case sets an error, so a run that was stopped is not reported as a complaint about
    // the video.
    if (ran.status == ProcessStatus::TimedOut || ran.status == ProcessStatus::Cancelled) return probe;
    if (!ran.succeeded()) {
        // A process that ran to its end explains itself on standard error; for other failures the
        // runner's own message is used.
        const QString said =
            (ran.status == ProcessStatus::Finished ? QString::fromUtf8(ran.standardError) : ran.errorMessage).trimmed();
        if (!said.isEmpty()) probe.error = said;
        return probe;
    }
    probe.durationMs = parseProbeDuration(ran.standardOutput);
    return probe;
}

std::optional<double> probeDurationSeconds(const FfmpegLocator& tools, const QString& videoPath,
                                           std::chrono::milliseconds limit) {
    const qint64 milliseconds = probeVideoDuration(tools, videoPath, limit).durationMs;
    // Lengths under half a millisecond also land here: 0.0004 s rounds to 0 ms.
    if (milliseconds <= 0) return std::nullopt;
    return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace vlx
