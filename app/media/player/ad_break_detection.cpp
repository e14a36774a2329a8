#include "app/media/player/ad_break_detection.h"

#include "app/core/media_tool_input.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_item_segments.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace vlx {

std::vector<SilenceSpan> combineBlackAndSilence(const std::vector<SilenceSpan>& black,
                                                const std::vector<SilenceSpan>& silences) {
    std::vector<SilenceSpan> candidates;
    for (const SilenceSpan& b : black) {
        for (const SilenceSpan& s : silences) {
            const qint64 overlap = std::min(b.endMs, s.endMs) - std::max(b.startMs, s.startMs);
            if (overlap < 200) continue;
            const SilenceSpan both{std::min(b.startMs, s.startMs), std::max(b.endMs, s.endMs)};
            if (both.endMs - both.startMs < 800) continue;
            candidates.push_back(both);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SilenceSpan& a, const SilenceSpan& b) { return a.startMs < b.startMs; });
    std::vector<SilenceSpan> merged;
    for (const SilenceSpan& candidate : candidates) {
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

Result<std::vector<SilenceSpan>> AdBreakDetector::runPass(const QString& path, const QStringList& filter,
                                                          const QString& name, std::stop_token stop) const {
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) return std::vector<SilenceSpan>{};
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostats")};
    arguments << localInput(path) << filter << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    ProcessRequest request(*ffmpeg, arguments, kPassTimeLimit);
    request.tracked = true;
    request.stopToken = stop;
    const ProcessResult result = runner_.run(request);
    if (result.status == ProcessStatus::FailedToStart) return tl::make_unexpected(result.errorMessage);
    if (result.status == ProcessStatus::Cancelled) return tl::make_unexpected(QStringLiteral("The scan was stopped."));
    // The exit code is not asked: a file without picture or sound reports nothing.
    return parseDetectorLog(QString::fromLocal8Bit(result.standardError), name);
}

Result<std::vector<SilenceSpan>> AdBreakDetector::scanAdBreakCandidates(const QString& path,
                                                                        std::stop_token stop) const {
    const auto black =
        runPass(path, {QStringLiteral("-vf"), QStringLiteral("blackdetect=d=0.4:pic_th=0.93"), QStringLiteral("-an")},
                QStringLiteral("black"), stop);
    if (!black) return tl::make_unexpected(black.error());
    const auto silent =
        runPass(path, {QStringLiteral("-af"), QStringLiteral("silencedetect=noise=-30dB:d=0.5"), QStringLiteral("-vn")},
                QStringLiteral("silence"), stop);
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
    for (const SilenceSpan& candidate : *candidates) {
        rows.push_back(mediaItemSegmentInsert(path, QStringLiteral("ad_break"), candidate.startMs, candidate.endMs,
                                              kAdBreakConfidence, detectedAt, signalsJson));
    }
    const auto stored = database_->run([&](DbSession& session) { return replaceSegmentsOfFile(session, path, rows); });
    if (!stored) return tl::make_unexpected(stored.error().message);
    return static_cast<int>(rows.size());
}

QString adBreakResultTitle(int count) {
    if (count <= 0) return QStringLiteral("No ad breaks detected");
    return QStringLiteral("Detected %1 segment%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
