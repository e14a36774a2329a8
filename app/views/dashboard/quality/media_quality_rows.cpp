/*
 * Turns the dashboard's figures into captions, tiles and rows that can be drawn as they are. The
 * functions share no state and neither query nor store anything; each works only from its
 * arguments. Percentages become text through one rounding helper, and the storage and score bars
 * are clamped so that their fill stays within the track. Lists are sorted or cut here, so a view
 * can draw them in the order given.
 */
#include "app/views/dashboard/quality/media_quality_rows.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Rounds each share by itself, so shown shares need not add up to 100: three equal thirds each
// read "33%".
QString wholePercent(double percent) {
    return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

}  // namespace

double clampPercent(double percent) {
    // Must come before the clamp, which would pass a not-a-number value through and turn positive
    // infinity into 100.
    if (!std::isfinite(percent)) return 0;
    return std::clamp(percent, 0.0, 100.0);
}

QString transcodeCandidatesCaption(const OversizedFiles& oversized) {
    return QStringLiteral("%1 files over 10 GB — could save space with AV1/HEVC").arg(oversized.total());
}

std::vector<TranscodeCandidateRow> transcodeCandidateRows(const OversizedFiles& oversized) {
    std::vector<TranscodeCandidateRow> rows;
    const auto take = [&rows](const auto& list) {
        // The limit applies to each list separately: 12 episodes and 3 films give 10 + 3 = 13
        // rows.
        const std::size_t shown = std::min(list.size(), kTranscodeRowsShown);
        for (std::size_t i = 0; i < shown; ++i) {
            rows.push_back({list[i].fileName, list[i].filePath(), list[i].fileSize.value_or(0)});
        }
    };
    take(oversized.episodes);
    take(oversized.films);
    return rows;
}

QString qualityVerdictValue(QualityVerdictKind kind) {
    switch (kind) {
        case QualityVerdictKind::good:
            return QStringLiteral("good");
        case QualityVerdictKind::overCompressed:
            return QStringLiteral("overCompressed");
        case QualityVerdictKind::largerThanNeeded:
            return QStringLiteral("largerThanNeeded");
    }
    return {};
}

std::optional<QualityAnalysis> qualityAnalysis(const DashboardFigures& figures) {
    const Breakdown& verdicts = figures.summary.qualityVerdictBreakdown;
    // These keys have to match the texts of qualityVerdictValue. "unknown" is read too but stays
    // out of the total, so it never lowers the shares.
    const qint64 good = verdicts.value(QStringLiteral("good"));
    const qint64 over = verdicts.value(QStringLiteral("overCompressed"));
    const qint64 larger = verdicts.value(QStringLiteral("largerThanNeeded"));
    const qint64 unknown = verdicts.value(QStringLiteral("unknown"));
    const qint64 analysed = good + over + larger;
    // Also keeps shareOf below from dividing by zero.
    if (analysed <= 0) return std::nullopt;

    const auto shareOf = [analysed](qint64 count) { return double(count) / double(analysed) * 100.0; };
    const auto noneOr = [](qint64 count, const QString& text) {
        return count == 0 ? QStringLiteral("None detected") : text;
    };

    QualityAnalysis analysis;
    analysis.tiles = {
        {QualityVerdictKind::good, QStringLiteral("Good quality"), good,
         wholePercent(shareOf(good)) + QStringLiteral(" of analyzed")},
        {QualityVerdictKind::overCompressed, QStringLiteral("Over-Compressed"), over,
         noneOr(over, QStringLiteral("May have visible artifacts"))},
        {QualityVerdictKind::largerThanNeeded, QStringLiteral("Larger than needed"), larger,
         noneOr(larger, QStringLiteral("Transcode candidates"))},
    };
    if (unknown > 0) {
        analysis.notAnalysedLine =
            QStringLiteral("%1 files not yet analyzed (missing codec data or FFprobe unavailable)").arg(unknown);
    }
    for (const QualityTile& tile : analysis.tiles) {
        // A verdict without files keeps its tile but gets no segment.
        if (tile.count <= 0) continue;
        // With 50 files analysed, a count of 5 compares 50 > 50 and stays unlabelled, while 6
        // compares 60 > 50 and reads "12%".
        VerdictSegment segment{tile.verdict, tile.count, std::nullopt};
        // Compared in whole numbers so that exactly a tenth never shows a label.
        if (tile.count * 10 > analysed) segment.share = wholePercent(shareOf(tile.count));
        analysis.segments.push_back(segment);
    }
    return analysis;
}

std::vector<StorageRow> storageByResolutionRows(const Breakdown& storage, qint64 libraryBytes) {
    std::vector<StorageRow> rows;
    if (libraryBytes < 1) return rows;
    std::vector<Breakdown::Entry> sorted = storage.entries();
    // The stable sort leaves labels of equal size in the order entries() gave them.
    std::stable_sort(sorted.begin(), sorted.end(), compareEntriesByValueDescending<Breakdown::Entry>);
    for (const auto& [label, bytes] : sorted) {
        // A label holding more than libraryBytes fills the bar to 100, while the row's byte count
        // stays as stored.
        const double percent = clampPercent(double(bytes) / double(libraryBytes) * 100.0);
        rows.push_back({label, bytes, percent, wholePercent(percent)});
    }
    return rows;
}

std::vector<AverageScoreRow> averageScoreRows(const AverageByLabel& averages) {
    std::vector<AverageByLabel::Entry> sorted = averages.entries();
    std::stable_sort(sorted.begin(), sorted.end(), compareEntriesByValueDescending<AverageByLabel::Entry>);
    // After the sort the front entry is the highest. The 1.0 only stands in for an empty list,
    // where the loop does not run.
    const double highest = sorted.empty() ? 1.0 : sorted.front().second;
    std::vector<AverageScoreRow> rows;
    for (const auto& [label, average] : sorted) {
        // The bar is relative to the best label, the text is not: averages of 80 and 60 fill 100
        // and 75 percent, and the second still reads "60.0 pts".
        const double percent = highest > 0 ? clampPercent(average / highest * 100.0) : 0.0;
        rows.push_back({label, percent, QString::number(average, 'f', 1) + QStringLiteral(" pts")});
    }
    return rows;
}

}  // namespace vlx
