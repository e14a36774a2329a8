#include "app/media/silence_detection.h"

#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

// The times after `pattern` in the log, in milliseconds, not yet rounded; a
// number that does not read counts as 0.
std::vector<double> millisecondsAfter(const QString& log, const QRegularExpression& pattern) {
    std::vector<double> times;
    for (auto match = pattern.globalMatch(log); match.hasNext();) {
        bool ok = false;
        const double seconds = match.next().captured(1).toDouble(&ok);
        times.push_back(ok && std::isfinite(seconds) ? std::max(seconds, 0.0) * 1000.0 : 0.0);
    }
    return times;
}

}  // namespace

std::vector<SilenceSpan> parseSilenceLog(const QString& log) {
    return parseDetectorLog(log, QStringLiteral("silence"));
}

std::vector<SilenceSpan> parseDetectorLog(const QString& log, const QString& name) {
    const QString marker = QRegularExpression::escape(name) + QStringLiteral(R"(_%1:\s*(-?[\d.]+))");
    const std::vector<double> starts = millisecondsAfter(log, QRegularExpression(marker.arg(QStringLiteral("start"))));
    const std::vector<double> ends = millisecondsAfter(log, QRegularExpression(marker.arg(QStringLiteral("end"))));
    std::vector<SilenceSpan> spans;
    std::size_t next = 0;
    for (double start : starts) {
        while (next < ends.size() && ends[next] < start) ++next;
        if (next == ends.size()) break;
        spans.push_back({std::llround(start), std::llround(ends[next])});
        ++next;
    }
    return spans;
}

Result<std::vector<SilenceSpan>> measureSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                                 std::chrono::seconds limit, std::stop_token stop) {
    if (!ffmpeg) return tl::make_unexpected(QStringLiteral("FFmpeg is not installed"));
    ProcessRequest request(
        *ffmpeg,
        localInput(mediaPath) + QStringList{QStringLiteral("-vn"), QStringLiteral("-af"),
                                            QStringLiteral("silencedetect=n=-35.0dB:d=0.3"), QStringLiteral("-f"),
                                            QStringLiteral("null"), QStringLiteral("-")},
        limit);
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult run = ProcessRunner().run(request);
    if (run.status != ProcessStatus::Finished && run.status != ProcessStatus::Crashed)
        return tl::make_unexpected(run.errorMessage);
    std::vector<SilenceSpan> spans = parseSilenceLog(QString::fromLocal8Bit(run.standardError));
    if (run.succeeded() || !spans.empty()) return spans;
    if (run.status == ProcessStatus::Crashed) return tl::make_unexpected(run.errorMessage);
    const QList<QByteArray> lines = run.standardError.trimmed().split('\n');
    return tl::make_unexpected(QStringLiteral("FFmpeg ended with code %1: %2")
                                   .arg(run.exitCode)
                                   .arg(QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last())));
}

std::vector<SilenceSpan> detectSilences(const std::optional<QString>& ffmpeg, const QString& mediaPath,
                                        std::chrono::seconds limit, std::stop_token stop) {
    return measureSilences(ffmpeg, mediaPath, limit, std::move(stop)).value_or(std::vector<SilenceSpan>{});
}

}  // namespace vlx
