#include "app/media/player/ad_break_detection.h"

#include "app/core/media_tool_input.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_item_segments.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vlx {
namespace {

bool numberCharacter(QChar c) {
    return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
}

qint64 wholeMilliseconds(double seconds) {
    return static_cast<qint64>(std::round(seconds * 1000.0));
}

}  // namespace

QString Silence::text() const {
    return QStringLiteral("Silence(%1..%2 ms)").arg(startMs).arg(endMs);
}

std::optional<double> readNumberAfter(const QString& line, qsizetype position) {
    qsizetype at = std::max<qsizetype>(position, 0);
    while (at < line.size() && !numberCharacter(line[at])) ++at;
    QString collected;
    bool digit = false;
    for (; at < line.size(); ++at) {
        const QChar c = line[at];
        if (numberCharacter(c)) {
            collected += c;
            digit = digit || c.isDigit();
        } else if (digit) {
            break;
        } else {
            collected.clear();
        }
    }
    bool ok = false;
    const double value = collected.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<Silence> parseMarkerIntervals(const QString& output, const QString& startMarker, const QString& endMarker) {
    std::vector<Silence> intervals;
    std::optional<double> pending;
    for (const QString& line : output.split(u'\n')) {
        const qsizetype start = line.indexOf(startMarker);
        if (start >= 0) pending = readNumberAfter(line, start + startMarker.size());
        const qsizetype end = line.indexOf(endMarker);
        if (end < 0) continue;
        const std::optional<double> startSeconds = std::exchange(pending, std::nullopt);
        const std::optional<double> endSeconds = readNumberAfter(line, end + endMarker.size());
        if (startSeconds && endSeconds && *startSeconds <= *endSeconds) {
            intervals.push_back({wholeMilliseconds(*startSeconds), wholeMilliseconds(*endSeconds)});
        }
    }
    return intervals;
}

std::vector<Silence> combineBlackAndSilence(const std::vector<Silence>& black, const std::vector<Silence>& silences) {
    std::vector<Silence> candidates;
    for (const Silence& b : black) {
        for (const Silence& s : silences) {
            const qint64 overlap = std::min(b.endMs, s.endMs) - std::max(b.startMs, s.startMs);
            if (overlap < 200) continue;
            const Silence both{std::min(b.startMs, s.startMs), std::max(b.endMs, s.endMs)};
            if (both.endMs - both.startMs < 800) continue;
            candidates.push_back(both);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Silence& a, const Silence& b) { return a.startMs < b.startMs; });
    std::vector<Silence> merged;
    for (const Silence& candidate : candidates) {
        if (!merged.empty() && candidate.startMs <= merged.back().endMs + 250) {
            merged.back().endMs = std::max(merged.back().endMs, candidate.endMs);
        } else {
            merged.push_back(candidate);
        }
    }
    return merged;
}

AdBreakDetector::AdBreakDetector(std::shared_ptr<LibraryDatabase> database, FfmpegLocator locator, ProcessRunner runner)
    : database_(std::move(database)), locator_(std::move(locator)), runner_(runner) {}

Result<std::vector<Silence>> AdBreakDetector::runPass(const QString& path, const QStringList& filter,
                                                      const QString& startMarker, const QString& endMarker,
                                                      std::stop_token stop) const {
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) return std::vector<Silence>{};
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostats")};
    arguments << localInput(path) << filter << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    ProcessRequest request(*ffmpeg, arguments, kPassTimeLimit);
    request.tracked = true;
    request.stopToken = stop;
    const ProcessResult result = runner_.run(request);
    if (result.status == ProcessStatus::FailedToStart) return tl::make_unexpected(result.errorMessage);
    if (result.status == ProcessStatus::Cancelled) return tl::make_unexpected(QStringLiteral("The scan was stopped."));
    // The exit code is not asked: a file without picture or sound reports nothing.
    return parseMarkerIntervals(QString::fromLocal8Bit(result.standardError), startMarker, endMarker);
}

Result<std::vector<Silence>> AdBreakDetector::scanAdBreakCandidates(const QString& path, std::stop_token stop) const {
    const auto black =
        runPass(path, {QStringLiteral("-vf"), QStringLiteral("blackdetect=d=0.4:pic_th=0.93"), QStringLiteral("-an")},
                QStringLiteral("black_start:"), QStringLiteral("black_end:"), stop);
    if (!black) return tl::make_unexpected(black.error());
    const auto silent =
        runPass(path, {QStringLiteral("-af"), QStringLiteral("silencedetect=noise=-30dB:d=0.5"), QStringLiteral("-vn")},
                QStringLiteral("silence_start:"), QStringLiteral("silence_end:"), stop);
    if (!silent) return tl::make_unexpected(silent.error());
    return combineBlackAndSilence(*black, *silent);
}

Result<int> AdBreakDetector::detectAdBreaks(const QString& path, std::stop_token stop) const {
    const auto candidates = scanAdBreakCandidates(path, stop);
    if (!candidates) return tl::make_unexpected(candidates.error());
    if (candidates->empty()) return 0;
    const QDateTime detectedAt = QDateTime::currentDateTime();
    const QString signalsJson = detectorSignalsJson({QStringLiteral("black_frames"), QStringLiteral("silence")});
    std::vector<MediaItemSegmentsCompanion> rows;
    for (const Silence& candidate : *candidates) {
        rows.push_back(mediaItemSegmentInsert(path, QStringLiteral("ad_break"), candidate.startMs, candidate.endMs,
                                              kAdBreakConfidence, detectedAt, signalsJson));
    }
    const auto stored = database_->run(
        [&](DbSession& session) { return replaceSegmentsOfFile(session, path, rows); });
    if (!stored) return tl::make_unexpected(stored.error().message);
    return static_cast<int>(rows.size());
}

QString adBreakResultTitle(int count) {
    if (count <= 0) return QStringLiteral("No ad breaks detected");
    return QStringLiteral("Detected %1 segment%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
