#include "app/views/dashboard/dashboard_figures.h"

#include "app/catalog/names/multi_episode_files.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/dashboard/dashboard_memo.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vlx {
namespace {

template <class Row, class Keep>
std::shared_ptr<const std::vector<Row>> rowsWhere(const std::vector<Row>& rows, Keep keep) {
    std::vector<Row> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), keep);
    return std::make_shared<const std::vector<Row>>(std::move(kept));
}

template <class Row>
std::shared_ptr<const std::vector<Row>> oversizedRows(const std::vector<Row>& rows) {
    return rowsWhere(rows, [](const Row& row) { return isOversizedFile(row.fileSize); });
}

template <class Row>
std::shared_ptr<const std::vector<Row>> missingRows(const std::vector<Row>& rows) {
    return rowsWhere(rows, [](const Row& row) { return row.isMissing; });
}

const QString kEpisodeListFiguresKey = QStringLiteral("episodeListFigures");

}  // namespace

// A file that holds episodes 1 to 3 is one row but three episodes, as TV
// Shows counts them.
EpisodeListFigures episodeListFigures(const std::vector<DashboardEpisode>& rows) {
    EpisodeListFigures figures;
    for (const DashboardEpisode& row : rows) {
        const qint64 further = episodeSpanOf(row.fileName, row.season, row.episode).count() - 1;
        figures.episodesBeyondRows += further;
        if (row.hasSubtitle) figures.subtitledEpisodesBeyondRows += further;
    }
    figures.unsureShows = unsureMatchShows(rows);
    figures.oversized = oversizedRows(rows);
    figures.missing = missingRows(rows);
    return figures;
}

void keepEpisodeListFigures(DashboardMemo& memo, const EpisodeRows& episodes, EpisodeListFigures figures) {
    memo.keepForEpisodes(kEpisodeListFiguresKey, episodes, std::move(figures));
}

DashboardTrends dashboardTrends(const std::vector<StatsSnapshot>& snapshots) {
    if (snapshots.size() < 2) return {};
    std::vector<StatsSnapshot> sorted = snapshots;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StatsSnapshot& a, const StatsSnapshot& b) { return a.date < b.date; });
    const StatsSnapshot& latest = sorted[sorted.size() - 1];
    const StatsSnapshot& previous = sorted[sorted.size() - 2];
    DashboardTrends trends;
    const qint64 files =
        (latest.tvFileCount + latest.movieFileCount) - (previous.tvFileCount + previous.movieFileCount);
    if (files > 0) trends.fileCount = QStringLiteral("+") + QString::number(files);
    if (files < 0) trends.fileCount = QString::number(files);
    const qint64 bytes = (latest.tvTotalSizeBytes + latest.movieTotalSizeBytes) -
                         (previous.tvTotalSizeBytes + previous.movieTotalSizeBytes);
    if (bytes > 0) trends.size = QStringLiteral("+") + formatDashboardBytes(bytes);
    if (bytes < 0) trends.size = QStringLiteral("-") + formatDashboardBytes(-bytes);
    return trends;
}

DashboardFigures dashboardFigures(const std::optional<StatsSummary>& summary, EpisodeRows episodes, FilmRows films,
                                  const std::vector<StatsSnapshot>& snapshots, DashboardMemo& memo) {
    DashboardFigures figures;
    if (summary) figures.summary = *summary;
    const StatsSummary& s = figures.summary;
    figures.filmCount = s.movieCount;
    figures.fileCount = s.episodeCount + s.movieCount;
    figures.episodeBytes = s.episodeTotalBytes;
    figures.filmBytes = s.movieTotalBytes;
    figures.totalBytes = s.episodeTotalBytes + s.movieTotalBytes;
    figures.filmSubtitleCount = s.movieSubCount;
    figures.filesWithoutSubtitles = figures.fileCount - s.episodeSubCount - s.movieSubCount;
    figures.hdrFileCount = s.episodeHdrCount + s.movieHdrCount;
    figures.openMatchIssues = s.matchIssuesSummary.value(QStringLiteral("open"));
    const Breakdown& verdicts = s.qualityVerdictBreakdown;
    figures.verdictGood = verdicts.value(QStringLiteral("good"));
    figures.verdictOverCompressed = verdicts.value(QStringLiteral("overCompressed"));
    figures.verdictLargerThanNeeded = verdicts.value(QStringLiteral("largerThanNeeded"));
    figures.verdictUnknown = verdicts.value(QStringLiteral("unknown"));
    figures.analysedCount = figures.verdictGood + figures.verdictOverCompressed + figures.verdictLargerThanNeeded;
    const Breakdown& integrity = s.integrityBreakdown;
    figures.integrityOk = integrity.value(QStringLiteral("OK"));
    figures.integrityHashMismatch = integrity.value(QStringLiteral("HashMismatch"));
    figures.integrityStructuralError = integrity.value(QStringLiteral("StructuralError"));
    figures.integrityFileNotFound = integrity.value(QStringLiteral("FileNotFound"));
    figures.integrityIssues =
        figures.integrityHashMismatch + figures.integrityStructuralError + figures.integrityFileNotFound;
    figures.integrityScanned = figures.integrityOk + figures.integrityIssues;
    if (episodes) figures.episodes = std::move(episodes);
    if (films) figures.films = std::move(films);
    const EpisodeListFigures fromEpisodes = memo.memoByEpisodes<EpisodeListFigures>(
        kEpisodeListFiguresKey, figures.episodes, [&figures] { return episodeListFigures(*figures.episodes); });
    figures.episodeCount = s.episodeCount + fromEpisodes.episodesBeyondRows;
    figures.episodeSubtitleCount = s.episodeSubCount + fromEpisodes.subtitledEpisodesBeyondRows;
    figures.oversizedEpisodes = fromEpisodes.oversized;
    figures.missingEpisodes = fromEpisodes.missing;
    figures.missingFilms = memo.memoByFilms<FilmRows>(QStringLiteral("missingMovies"), figures.films,
                                                      [&figures] { return missingRows(*figures.films); });
    figures.oversizedFilms = memo.memoByFilms<FilmRows>(QStringLiteral("oversizedMovies"), figures.films,
                                                        [&figures] { return oversizedRows(*figures.films); });
    figures.unsureMatches = {fromEpisodes.unsureShows,
                             memo.memoByFilms<qint64>(QStringLiteral("unsureMatchFilms"), figures.films,
                                                      [&figures] { return unsureMatchFilms(*figures.films); })};
    DashboardTrends trends = dashboardTrends(snapshots);
    figures.fileCountTrend = std::move(trends.fileCount);
    figures.sizeTrend = std::move(trends.size);
    return figures;
}

}  // namespace vlx
