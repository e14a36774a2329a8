/*
 * Keeps what the missing-episodes view shows and runs its slow work in the background. A full scan
 * or a recheck of one series goes through `calls_`: the worker part uses only captured services
 * and values, and the completion part updates the members and emits changed(). Reports are also
 * put into the shared `last` slot, from which a new view state takes its first report. Visible
 * rows are computed from the report on each request, so filters and collapsed seasons never alter
 * it.
 */
#include "app/identify/metadata/missing_episodes_view_state.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
namespace {

// The season number always follows the last bar, so names that contain a bar themselves still give
// distinct keys.
QString seasonKey(const QString& seriesName, int season) {
    return seriesName + u'|' + QString::number(season);
}

}  // namespace

MissingEpisodeReport withSeriesRechecked(MissingEpisodeReport report, const QString& seriesName, qint64 seriesTvdbId,
                                         const std::vector<MissingEpisode>& missing) {
    // A series without missing episodes is erased rather than kept with an empty list, because
    // nothingListedHeadline counts every entry of this map as a series.
    if (missing.empty())
        report.missingBySeries.erase(seriesName);
    else
        report.missingBySeries[seriesName] = missing;
    for (SeriesCheckSummary& summary : report.summaries) {
        // A summary is updated when either its name or its id matches, so several library names
        // that share one series all change together. A summary without an id can match by name
        // only.
        if (summary.name != seriesName && summary.seriesTvdbId != seriesTvdbId) continue;
        // Starting from a blank summary drops the error kind and detail of an earlier failed
        // look-up; only the name and file count carry over.
        SeriesCheckSummary rechecked;
        rechecked.name = summary.name;
        rechecked.fileCount = summary.fileCount;
        rechecked.seriesTvdbId = seriesTvdbId;
        rechecked.status = missing.empty() ? SeriesCompareStatus::allPresent : SeriesCompareStatus::hasMissing;
        rechecked.missingCount = static_cast<int>(missing.size());
        summary = std::move(rechecked);
    }
    return report;
}

MissingEpisodesViewState::MissingEpisodesViewState(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      report_(services_.last.snapshot().report),
      calls_(this, services_.runInBackground) {
    ageTimer_.setInterval(services_.ageRefresh);
    // Nothing in the report changes on a tick; the signal lets the displayed age of the last check
    // be redrawn, and is pointless before a first check.
    connect(&ageTimer_, &QTimer::timeout, this, [this] {
        if (!closed_ && services_.last.snapshot().checkedAt) Q_EMIT changed();
    });
    ageTimer_.start();
}

std::optional<QDateTime> MissingEpisodesViewState::lastCheckedAt() const {
    return services_.last.snapshot().checkedAt;
}

// Relies on each series' episodes being ordered by season, since a new season row starts whenever
// the season differs from the previous one. For episodes in seasons 1, 1 and 2, the last one
// upcoming, hiding upcoming gives one season and a count of 2; showing them gives two seasons, a
// missingCount of 3 and an upcomingCount of 1. Upcoming episodes are thus included in
// missingCount.
std::vector<MissingEpisodesViewState::SeriesRows> MissingEpisodesViewState::visibleSeries() const {
    std::vector<SeriesRows> shown;
    if (!report_) return shown;
    for (const auto& [name, episodes] : report_->missingBySeries) {
        SeriesRows series;
        series.name = name;
        series.expanded = expanded_ == name;
        series.refreshing = refreshing_ == name;
        for (const MissingEpisode& episode : episodes) {
            if (episode.upcoming && !includeUpcoming_) continue;
            series.seriesTvdbId = episode.seriesTvdbId;
            ++series.missingCount;
            if (series.seasons.empty() || series.seasons.back().season != episode.season)
                series.seasons.push_back(
                    {episode.season, 0, 0, collapsedSeasons_.contains(seasonKey(name, episode.season)), {}});
            SeasonRows& season = series.seasons.back();
            ++season.episodeCount;
            if (episode.upcoming) {
                ++season.upcomingCount;
                ++series.upcomingCount;
            }
            // A collapsed season keeps its counts for the heading but carries no episode rows.
            if (!season.collapsed) season.episodes.push_back(episode);
        }
        if (series.missingCount > 0) shown.push_back(std::move(series));
    }
    // Series with the most missing episodes come first; equal counts keep the order of the
    // report's map.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const SeriesRows& a, const SeriesRows& b) { return a.missingCount > b.missingCount; });
    return shown;
}

void MissingEpisodesViewState::scan() {
    if (scanning_ || closed_) return;
    scanning_ = true;
    scanError_.reset();
    scanProgress_.reset();
    // Each scan gets its own stop source, which also serves as its identity: callbacks compare it
    // with `scanStop_` to tell whether they belong to the current scan.
    scanStop_ = std::make_shared<std::stop_source>();
    Q_EMIT changed();
    // These references are taken here so that the worker need not reach them through `this`, which
    // may be gone before the scan ends.
    LastMissingEpisodeReport& last = services_.last;
    BackgroundWorkGate& gate = services_.gate;
    MissingEpisodeService& service = services_.service;
    const Clock& clock = services_.clock;
    MissingEpisodeService::CheckProgress progress = [this, post = calls_.poster(), cancel = scanStop_](int done,
                                                                                                      int total) {
        // Progress arrives on the checking thread, so members are touched only inside the posted
        // call. One delivered after its scan has finished is dropped, as `scanStop_` no longer
        // matches.
        post([this, cancel, done, total] {
            if (closed_ || scanStop_ != cancel) return;
            scanProgress_ = ScanProgress{done, total};
            Q_EMIT scanProgressChanged();
        });
    };
    calls_.run<Result<MissingEpisodeReport>>(
        [&last, &gate, &service, &clock, progress = std::move(progress),
         cancel = scanStop_](std::stop_token appStop) -> Result<MissingEpisodeReport> {
            // Either the user or the application closing stops the scan.
            const std::stop_callback closing(appStop, [cancel] { cancel->request_stop(); });
            // The same token covers both the wait at the gate and the check itself, so a stop
            // takes effect in either phase.
            const std::stop_token stop = cancel->get_token();
            try {
                auto report = gate.runBackgroundJob([&] { return service.findMissingEpisodes(stop, progress); },
                                                    BackgroundWorkGate::defaultJobLabel(), stop);
                if (!report) {
                    qWarning().noquote() << "MissingEpisodeService: check failed:" << report.error();
                    return report;
                }
                // The slot keeps the report even when the view has gone meanwhile.
                last.storeCheck(*report, clock.now());
                return report;
            } catch (const BackgroundJobCancelled&) {
                return tl::make_unexpected(QStringLiteral("stopped"));
            } catch (const std::exception& error) {
                qWarning().noquote() << "MissingEpisodeService: check failed:" << error.what();
                return tl::make_unexpected(QString::fromUtf8(error.what()));
            }
        },
        [this, cancel = scanStop_](const Result<MissingEpisodeReport>& report) {
            if (closed_) return;
            // A failure leaves the previous report on display. Its error is kept only when no stop
            // was requested, so cancelling does not show up as a failed scan.
            if (report)
                report_ = *report;
            else if (!cancel->stop_requested())
                scanError_ = report.error();
            scanning_ = false;
            scanProgress_.reset();
            if (scanStop_ == cancel) scanStop_.reset();
            Q_EMIT changed();
        });
}

// This only asks for a stop; `scanning_` stays true, and a new scan() is refused, until the
// completion handler has run.
void MissingEpisodesViewState::cancelScan() {
    if (scanStop_) scanStop_->request_stop();
}

void MissingEpisodesViewState::setIncludeUpcoming(bool on) {
    if (includeUpcoming_ == on) return;
    includeUpcoming_ = on;
    Q_EMIT changed();
}

void MissingEpisodesViewState::toggleSeason(const QString& seriesName, int season) {
    const QString key = seasonKey(seriesName, season);
    // remove() answers false when the key was absent, which is exactly the case where the season
    // must become collapsed.
    if (!collapsedSeasons_.remove(key)) collapsedSeasons_.insert(key);
    Q_EMIT changed();
}

// One name is stored, so expanding a series folds the one that was open.
void MissingEpisodesViewState::toggleExpanded(const QString& seriesName) {
    if (expanded_ == seriesName)
        expanded_.reset();
    else
        expanded_ = seriesName;
    Q_EMIT changed();
}

void MissingEpisodesViewState::recheckSeries(const QString& seriesName, qint64 seriesTvdbId) {
    if (closed_) return;
    refreshing_ = seriesName;
    Q_EMIT changed();
    SeriesSeeder seed = services_.seedSeries;
    MissingEpisodeService& service = services_.service;
    calls_.run<std::optional<std::vector<MissingEpisode>>>(
        [seed, &service, seriesTvdbId](std::stop_token) -> std::optional<std::vector<MissingEpisode>> {
            try {
                // Refreshes the series even when its cache is still fresh, which
                // findMissingForSeries alone would not do. The answer is not consulted: after a
                // failed refresh the comparison still runs on what the cache holds.
                seed(seriesTvdbId);
                auto missing = service.findMissingForSeries(seriesTvdbId);
                if (!missing) {
                    qWarning().noquote() << QStringLiteral("MissingEpisodeService: re-check of %1 failed: %2")
                                                .arg(seriesTvdbId)
                                                .arg(missing.error());
                    return std::nullopt;
                }
                return std::move(*missing);
            } catch (const std::exception& error) {
                qWarning().noquote() << QStringLiteral("MissingEpisodeService: re-check of %1 failed: %2")
                                            .arg(seriesTvdbId)
                                            .arg(QString::fromUtf8(error.what()));
                return std::nullopt;
            }
        },
        [this, seriesName, seriesTvdbId](const std::optional<std::vector<MissingEpisode>>& missing) {
            if (closed_) return;
            if (missing && report_) {
                report_ = withSeriesRechecked(std::move(*report_), seriesName, seriesTvdbId, *missing);
                // No check time is passed along here, unlike storeCheck after a full scan, since
                // only one series was looked at.
                services_.last.storeReport(*report_);
            }
            // If another series' recheck was started meanwhile, its mark must survive this one
            // finishing.
            if (refreshing_ == seriesName) refreshing_.reset();
            Q_EMIT changed();
        });
}

// Requests no stop of a running scan, whose report can still reach `last`; the handlers see
// `closed_` and leave the members alone.
void MissingEpisodesViewState::close() {
    closed_ = true;
    ageTimer_.stop();
}

}  // namespace vlx
