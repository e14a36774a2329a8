#include "app/subtitles/video_duration_probe.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/json.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"

#include <cmath>

namespace vlx {

std::optional<double> probeReportSeconds(const QByteArray& json) {
    const Json report = parseUntrustedJson<Json>(json);
    if (!report.is_object()) return std::nullopt;
    const auto format = report.find("format");
    if (format == report.end() || !format->is_object()) return std::nullopt;
    const auto duration = format->find("duration");
    if (duration == format->end()) return std::nullopt;
    double seconds = 0.0;
    if (duration->is_number()) {
        seconds = duration->get<double>();
    } else if (duration->is_string()) {
        bool ok = false;
        seconds = QString::fromStdString(duration->get<std::string>()).toDouble(&ok);
        if (!ok) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(seconds) || seconds <= 0.0) return std::nullopt;
    return seconds;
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
    if (ran.status == ProcessStatus::TimedOut || ran.status == ProcessStatus::Cancelled) return probe;
    if (!ran.succeeded()) {
        const QString said =
            (ran.status == ProcessStatus::Finished ? QString::fromUtf8(ran.standardError) : ran.errorMessage).trimmed();
        if (!said.isEmpty()) probe.error = said;
        return probe;
    }
    probe.seconds = probeReportSeconds(ran.standardOutput);
    return probe;
}

std::optional<double> probeDurationSeconds(const FfmpegLocator& tools, const QString& videoPath,
                                           std::chrono::milliseconds limit) {
    return probeVideoDuration(tools, videoPath, limit).seconds;
}

}  // namespace vlx
