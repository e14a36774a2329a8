#pragma once

#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/missing_episode_service.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>

namespace vlx {

class BackgroundWorkGate;

// The report with one series' re-checked list put in: its entry of
// missingBySeries replaced (removed when the list is empty), and every
// summary of that name or series made allPresent or hasMissing with the
// list's length, keeping its name and file count and dropping any error.
MissingEpisodeReport withSeriesRechecked(MissingEpisodeReport report, const QString& seriesName, qint64 seriesTvdbId,
                                         const std::vector<MissingEpisode>& missing);

// What the missing-episodes view shows and the changes it makes around the
// last report: a scan of the whole library, a re-check of one series, the
// switch for upcoming episodes, one expanded series and collapsed seasons.
// Lives on the UI thread; the checks run on the runner's threads and their
// results come back queued, and are dropped once the view is closed or the
// state is gone.
class MissingEpisodesViewState final : public QObject {
    Q_OBJECT

public:
    struct Services {
        LastMissingEpisodeReport& last;
        BackgroundWorkGate& gate;
        MissingEpisodeService& service;
        SeriesSeeder seedSeries;
        const Clock& clock;
        BackgroundRunner runInBackground;
        // How often the shown age of the last check is brought up to date.
        std::chrono::milliseconds ageRefresh = std::chrono::seconds(60);
    };

    // One season of a shown series; a collapsed season shows no episode rows.
    struct SeasonRows {
        int season = 0;
        int episodeCount = 0;
        int upcomingCount = 0;  // of episodeCount
        bool collapsed = false;
        std::vector<MissingEpisode> episodes;
    };
    struct SeriesRows {
        QString name;
        qint64 seriesTvdbId = 0;
        int missingCount = 0;
        int upcomingCount = 0;  // of missingCount
        bool expanded = false;
        bool refreshing = false;
        std::vector<SeasonRows> seasons;
    };

    // Takes the last report as the one shown.
    explicit MissingEpisodesViewState(Services services, QObject* parent = nullptr);

    const std::optional<MissingEpisodeReport>& report() const { return report_; }
    std::optional<QDateTime> lastCheckedAt() const;
    bool scanning() const { return scanning_; }
    // Why the last scan of this view failed; none once a scan starts again or
    // when the user cancelled it.
    const std::optional<QString>& scanError() const { return scanError_; }
    // How far the running scan is ("done of total" steps); none between scans.
    struct ScanProgress {
        int done = 0;
        int total = 0;
        friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
    };
    const std::optional<ScanProgress>& scanProgress() const { return scanProgress_; }
    bool includeUpcoming() const { return includeUpcoming_; }
    const std::optional<QString>& expandedSeries() const { return expanded_; }
    const std::optional<QString>& refreshingSeries() const { return refreshing_; }

    // The series with missing episodes, most missing first; without upcoming
    // episodes when they are not included, leaving out a series with none left.
    std::vector<SeriesRows> visibleSeries() const;

    // Checks the whole library as a background job; ignored while one runs.
    void scan();
    // Asks the running scan to stop; it ends without a report and without an error.
    void cancelScan();
    void setIncludeUpcoming(bool on);
    void toggleSeason(const QString& seriesName, int season);
    // Expands the series, collapsing any other; collapses it when it was expanded.
    void toggleExpanded(const QString& seriesName);
    // Refreshes one series' cached episode list and checks it again.
    void recheckSeries(const QString& seriesName, qint64 seriesTvdbId);
    // The view is gone: the age refresh stops and results still under way are dropped.
    void close();

Q_SIGNALS:
    // Something shown changed, or the age of the last check moved on.
    void changed();
    // The running scan moved on; nothing else changed.
    void scanProgressChanged();

private:
    Services services_;
    QTimer ageTimer_;
    std::optional<MissingEpisodeReport> report_;
    bool scanning_ = false;
    std::optional<QString> scanError_;
    std::optional<ScanProgress> scanProgress_;
    std::shared_ptr<std::stop_source> scanStop_;
    bool includeUpcoming_ = true;
    bool closed_ = false;
    std::optional<QString> expanded_;
    std::optional<QString> refreshing_;
    QSet<QString> collapsedSeasons_;
    // Last: it goes first, so that nothing is delivered to a state half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
