#pragma once

#include "app/views/dashboard/dashboard_figures.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A file above this size is offered for transcoding; a file of exactly this
// size is not.
// How many episode rows and how many film rows the candidate list shows.
inline constexpr std::size_t kTranscodeRowsShown = 10;

// A percentage limited to 0..100; an infinite or not-a-number value gives 0.
double clampPercent(double percent);

// The episodes and films above kOversizedFileBytes, in row order (a row
// without a size counts 0), as the dashboard figures hold them.
struct OversizedFiles {
    std::vector<DashboardEpisode> episodes;
    std::vector<DashboardFilm> films;

    std::size_t total() const { return episodes.size() + films.size(); }
    bool empty() const { return episodes.empty() && films.empty(); }
};

// "<N> files over 10 GB — could save space with AV1/HEVC"; N counts every
// oversized file, also those the list leaves out.
QString transcodeCandidatesCaption(const OversizedFiles& oversized);

// One row of the candidate list: the file's name, its path (what "Ignore"
// records) and its size.
struct TranscodeCandidateRow {
    QString fileName;
    QString filePath;
    qint64 bytes = 0;
};
// The first kTranscodeRowsShown oversized episodes, then the first
// kTranscodeRowsShown oversized films.
std::vector<TranscodeCandidateRow> transcodeCandidateRows(const OversizedFiles& oversized);

// The quality verdicts probing stores, as the drill-down filters name them.
enum class QualityVerdictKind { good, overCompressed, largerThanNeeded };
QString qualityVerdictValue(QualityVerdictKind kind);

// One tile of the quality analysis.
struct QualityTile {
    QualityVerdictKind verdict;
    QString title;  // also the drill-down's title
    qint64 count = 0;
    QString caption;
};
// One segment of the verdict bar; `share` is shown only on a segment larger
// than a tenth of the analysed files.
struct VerdictSegment {
    QualityVerdictKind verdict;
    qint64 count = 0;  // the segment's width weight
    std::optional<QString> share;
};
struct QualityAnalysis {
    std::vector<QualityTile> tiles;
    std::optional<QString> notAnalysedLine;
    std::vector<VerdictSegment> segments;  // only verdicts with files
};
// The block over the verdict counts; none when no file has been analysed
// (good + over-compressed + larger-than-needed is 0).
std::optional<QualityAnalysis> qualityAnalysis(const DashboardFigures& figures);

// A row of "Storage by resolution": the bar's fill and the share's text.
struct StorageRow {
    QString label;
    qint64 bytes = 0;
    double percent = 0;
    QString shareText;  // "<P>%"
};
// Largest first; no rows when the library holds less than one byte.
std::vector<StorageRow> storageByResolutionRows(const Breakdown& storage, qint64 libraryBytes);

// A row of "Average quality score by resolution".
struct AverageScoreRow {
    QString label;
    double percent = 0;  // against the highest average; 0 when that is not positive
    QString scoreText;   // "<average with one decimal> pts"
};
// Highest average first.
std::vector<AverageScoreRow> averageScoreRows(const AverageByLabel& averages);

}  // namespace vlx
