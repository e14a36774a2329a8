#pragma once

#include "app/db/queries/dashboard_rows.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/views/dashboard/next_steps.h"
#include "app/views/dashboard/stats_summary.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

using EpisodeRows = std::shared_ptr<const std::vector<DashboardEpisode>>;
using FilmRows = std::shared_ptr<const std::vector<DashboardFilm>>;

// What the dashboard derives from the statistics summary and the live row
// lists each time it draws; sections and custom cards take what they need.
// Without a summary every number is 0 and every breakdown empty. The row
// lists are never null (empty while they load); a new reload is a new list.
struct DashboardFigures {
    StatsSummary summary;
    qint64 episodeCount = 0;
    qint64 filmCount = 0;
    qint64 fileCount = 0;
    qint64 episodeBytes = 0;
    qint64 filmBytes = 0;
    qint64 totalBytes = 0;
    qint64 episodeSubtitleCount = 0;
    qint64 filmSubtitleCount = 0;
    qint64 filesWithoutSubtitles = 0;
    qint64 hdrFileCount = 0;
    qint64 openMatchIssues = 0;
    qint64 verdictGood = 0;
    qint64 verdictOverCompressed = 0;
    qint64 verdictLargerThanNeeded = 0;
    qint64 verdictUnknown = 0;
    qint64 analysedCount = 0;
    qint64 integrityOk = 0;
    qint64 integrityHashMismatch = 0;
    qint64 integrityStructuralError = 0;
    qint64 integrityFileNotFound = 0;
    qint64 integrityScanned = 0;
    qint64 integrityIssues = 0;
    EpisodeRows episodes = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows films = std::make_shared<const std::vector<DashboardFilm>>();
    // The rows whose file is over 10 GiB (a row without a size counts 0).
    EpisodeRows oversizedEpisodes = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows oversizedFilms = std::make_shared<const std::vector<DashboardFilm>>();
    // The rows whose file is missing on disk.
    EpisodeRows missingEpisodes = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows missingFilms = std::make_shared<const std::vector<DashboardFilm>>();
    UnsureMatchCounts unsureMatches;
    std::optional<QString> fileCountTrend;
    std::optional<QString> sizeTrend;
};

class DashboardMemo;

// What the figures read of the episode list alone: the episodes that
// multi-episode files hold beyond their one row (all of them, and those of
// files with subtitles), the large and the missing files and the shows with
// unsure matches.
// It reads every file's name, so the view works it out off the UI thread
// when a list arrives and keeps it for that list (`keepEpisodeListFigures`).
struct EpisodeListFigures {
    qint64 episodesBeyondRows = 0;
    qint64 subtitledEpisodesBeyondRows = 0;
    qint64 unsureShows = 0;
    EpisodeRows oversized = std::make_shared<const std::vector<DashboardEpisode>>();
    EpisodeRows missing = std::make_shared<const std::vector<DashboardEpisode>>();
};
EpisodeListFigures episodeListFigures(const std::vector<DashboardEpisode>& rows);
// Keeps `figures` in `memo` as those of `episodes`, for `dashboardFigures`.
void keepEpisodeListFigures(DashboardMemo& memo, const EpisodeRows& episodes, EpisodeListFigures figures);

// Above this many bytes a file counts as large (a size that is not known
// counts 0).
constexpr qint64 kOversizedFileBytes = 10737418240;
inline bool isOversizedFile(const std::optional<qint64>& size) {
    return size.value_or(0) > kOversizedFileBytes;
}

// The figures of one drawing: from the summary (none while it has not loaded),
// the current row lists and the daily snapshot rows. What is read of each
// list is kept in `memo` while that list stays the same object.
DashboardFigures dashboardFigures(const std::optional<StatsSummary>& summary, EpisodeRows episodes, FilmRows films,
                                  const std::vector<StatsSnapshot>& snapshots, DashboardMemo& memo);

// The change of the file count and of the total size between the two newest
// snapshots by date ("+3", "-3"; "+1.5 GB", "-1.0 GB"); none for no change or
// fewer than two snapshots.
struct DashboardTrends {
    std::optional<QString> fileCount;
    std::optional<QString> size;
};
DashboardTrends dashboardTrends(const std::vector<StatsSnapshot>& snapshots);

}  // namespace vlx
