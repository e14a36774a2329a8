#include "app/subtitles/generation/generation_audio.h"

#include "app/core/json.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"
#include "app/core/untrusted_json.h"
#include "app/library/scan/ffmpeg_tools.h"

#include <cmath>
#include <cstring>

namespace vlx {

namespace {

QString secondsText(qint64 milliseconds) {
    return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 3);
}

}  // namespace

qint64 parseProbeDuration(const QByteArray& json) {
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
        bool ok = false;
        seconds = QString::fromStdString(duration->get<std::string>()).toDouble(&ok);
        if (!ok) return 0;
    } else {
        return 0;
    }
    return seconds > 0.0 && std::isfinite(seconds) ? std::llround(seconds * 1000.0) : 0;
}

DurationProbe probeDurationMs(const FfmpegLocator& locator, const QString& videoPath, std::stop_token stop) {
    DurationProbe probe;
    const std::optional<QString> ffprobe = locator.ffprobePath();
    if (!ffprobe) {
        probe.ffprobeMissing = true;
        return probe;
    }
    ProcessRequest request(*ffprobe,
                           QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                       QStringLiteral("json"), QStringLiteral("-show_format")} +
                               localInput(videoPath),
                           std::chrono::seconds(30));
    request.stopToken = std::move(stop);
    const ProcessResult ran = ProcessRunner().run(request);
    if (ran.status == ProcessStatus::TimedOut || ran.status == ProcessStatus::Cancelled) return probe;
    if (!ran.succeeded()) {
        const QString said = QString::fromUtf8(ran.status == ProcessStatus::Finished ? ran.standardError
                                                                                     : ran.errorMessage.toUtf8())
                                 .trimmed();
        if (!said.isEmpty()) probe.error = said;
        return probe;
    }
    probe.durationMs = parseProbeDuration(ran.standardOutput);
    return probe;
}

QString durationFailureMessage(const DurationProbe& probe, const QString& videoPath) {
    if (probe.ffprobeMissing) {
        return QStringLiteral("FFmpeg not available — subtitle generation needs FFmpeg/ffprobe to read the audio. "
                              "Install FFmpeg or bundle it (desktop: see README.md \"Bundling FFmpeg\", then "
                              "rebuild).");
    }
    QString message = QStringLiteral("Couldn't read the audio duration of %1.").arg(videoPath);
    message += probe.error ? u" ffprobe said: " + *probe.error : QStringLiteral(" ffprobe returned nothing.");
    message += QStringLiteral(" The file may be truncated or still copying — a partial MP4 reports \"moov atom not "
                              "found\" — or it may use an unsupported codec.");
    return message;
}

std::vector<float> decodeSpanSamples(const FfmpegLocator& locator, const QString& videoPath, const SubChunk& span,
                                     std::stop_token stop) {
    const std::optional<QString> ffmpeg = locator.ffmpegPath();
    if (!ffmpeg || span.endMs <= span.startMs) return {};
    ProcessRequest request(
        *ffmpeg,
        QStringList{QStringLiteral("-ss"), secondsText(span.startMs), QStringLiteral("-t"),
                    secondsText(span.endMs - span.startMs)} +
            localInput(videoPath) +
            QStringList{QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                        QStringLiteral("16000"), QStringLiteral("-f"), QStringLiteral("f32le"),
                        QStringLiteral("-acodec"), QStringLiteral("pcm_f32le"), QStringLiteral("-")},
        std::chrono::seconds(300));
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult ran = ProcessRunner().run(request);
    if (!ran.succeeded()) return {};
    std::vector<float> samples(static_cast<std::size_t>(ran.standardOutput.size()) / sizeof(float));
    std::memcpy(samples.data(), ran.standardOutput.constData(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace vlx
