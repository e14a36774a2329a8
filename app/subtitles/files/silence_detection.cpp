#include "app/subtitles/files/silence_detection.h"

#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"

#include <QRegularExpression>

#include <cmath>

namespace vlx {

std::vector<SilentStretch> silencesFromLog(const QByteArray& log) {
    static const QRegularExpression mark(QStringLiteral(R"(silence_(start|end):\s*(-?[0-9.]+))"));
    std::vector<SilentStretch> stretches;
    std::optional<qint64> start;
    for (const QString& line : QString::fromUtf8(log).split(u'\n')) {
        const QRegularExpressionMatch found = mark.match(line);
        if (!found.hasMatch()) continue;
        bool ok = false;
        const double seconds = found.captured(2).toDouble(&ok);
        if (!ok || !std::isfinite(seconds)) continue;
        const qint64 ms = std::llround(std::max(seconds, 0.0) * 1000.0);
        if (found.captured(1) == u"start") {
            start = ms;
        } else if (start) {
            stretches.push_back({*start, std::max(ms, *start)});
            start.reset();
        }
    }
    return stretches;
}

Result<std::vector<SilentStretch>> measureSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                                   std::chrono::seconds timeLimit, std::stop_token stop) {
    if (!ffmpeg) return tl::make_unexpected(QStringLiteral("FFmpeg is not installed"));
    ProcessRequest request(
        *ffmpeg,
        localInput(mediaPath) + QStringList{QStringLiteral("-vn"), QStringLiteral("-af"),
                                            QStringLiteral("silencedetect=n=-35.0dB:d=0.3"), QStringLiteral("-f"),
                                            QStringLiteral("null"), QStringLiteral("-")},
        std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit));
    request.stopToken = std::move(stop);
    request.tracked = true;
    const ProcessResult run = ProcessRunner().run(request);
    if (run.status != ProcessStatus::Finished) return tl::make_unexpected(run.errorMessage);
    if (run.exitCode != 0) {
        const QList<QByteArray> lines = run.standardError.trimmed().split('\n');
        return tl::make_unexpected(QStringLiteral("FFmpeg ended with code %1: %2")
                                       .arg(run.exitCode)
                                       .arg(QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last())));
    }
    return silencesFromLog(run.standardError);
}

std::vector<SilentStretch> detectSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                          std::chrono::seconds timeLimit) {
    return measureSilences(ffmpeg, mediaPath, timeLimit).value_or(std::vector<SilentStretch>{});
}

}  // namespace vlx
