/*
 * Turns ffmpeg's text progress lines into typed reports and estimates a final file size from them.
 * The reader gathers fields in `current_` until a "progress" line hands the block to the callback
 * and clears it. It does not set `fraction`, so the caller has to fill that in before a report
 * goes to `OutputSizeProjection`, which makes no projection while it is 0.
 */
#include "app/media/transcode/queue/ffmpeg_progress.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace vlx {

namespace {

std::optional<double> progressNumber(QStringView value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<qint64> progressWholeNumber(QStringView value) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace

FfmpegProgressReader::FfmpegProgressReader(std::function<void(const FfmpegProgress&)> onReport)
    : onReport_(std::move(onReport)) {}

void FfmpegProgressReader::addLine(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0) return;
    const QStringView key = QStringView(line).left(equals).trimmed();
    const QStringView value = QStringView(line).mid(equals + 1).trimmed();
    if (key == u"frame") {
        current_.frame = progressWholeNumber(value).value_or(0);
    } else if (key == u"fps") {
        current_.fps = progressNumber(value).value_or(0.0);
    } else if (key == u"out_time") {
        current_.time = parseFfmpegClock(value).value_or(std::chrono::milliseconds{0});
    } else if (key == u"speed") {
        // "1.25x" loses its last letter and reads as 1.25; "N/A" does not read as a number and
        // gives 0.
        const QStringView factor = value.endsWith(u'x') ? value.chopped(1) : value;
        current_.speed = progressNumber(factor).value_or(0.0);
    } else if (key == u"total_size") {
        current_.sizeBytes = progressWholeNumber(value);
    } else if (key == u"progress") {
        if (onReport_) onReport_(current_);
        // Cleared so that a key missing from the next block reads as not given instead of
        // repeating this value.
        current_ = FfmpegProgress{};
    }
}

std::optional<std::chrono::milliseconds> parseFfmpegClock(QStringView text) {
    static const QRegularExpression clock(QStringLiteral("^(-?)(\\d+):(\\d+):(\\d+(?:\\.\\d*)?)$"));
    const QRegularExpressionMatch match = clock.match(text.trimmed().toString());
    if (!match.hasMatch()) return std::nullopt;
    const double seconds = match.capturedView(2).toDouble() * 3600.0 + match.capturedView(3).toDouble() * 60.0 +
                           match.capturedView(4).toDouble();
    // ffmpeg reports a small negative position before the first frame is out.
    if (!match.capturedView(1).isEmpty()) return std::chrono::milliseconds{0};
    // "01:30:12.345" gives 3600 + 1800 + 12.345 = 5412.345 seconds, so 5412345 ms.
    return std::chrono::milliseconds{std::llround(seconds * 1000.0)};
}

std::optional<qint64> OutputSizeProjection::update(const FfmpegProgress& report) {
    if (!report.sizeBytes || *report.sizeBytes <= largestSize_) return projected_;
    // The mark rises even when the report is too early or too small to project from. 50,000,000
    // bytes at fraction 0.25 project to 200,000,000; a later report with the same size returns
    // that unchanged.
    largestSize_ = *report.sizeBytes;
    if (report.fraction >= 0.05 && largestSize_ >= kMinimumBytes)
        projected_ = std::llround(static_cast<double>(largestSize_) / report.fraction);
    return projected_;
}

}  // namespace vlx
