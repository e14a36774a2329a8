#pragma once

#include "app/core/maintenance_scheduler.h"
#include "app/db/db_error.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/missing_episode_report.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <functional>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// Fetches one series' record and episode list from the metadata service into
// the series cache; logs its own failures and answers false for them.
using SeriesSeeder = std::function<bool(qint64 seriesTvdbId)>;

// A series found for a group of library rows, and how sure the finding is
// (100 for a folder or name that matches exactly, else the title similarity).
struct SeriesMatch {
    qint64 seriesTvdbId = 0;
    int confidence = 0;
};

// Finds, for every TV series with files in the library, the episodes of the
// cached episode lists of which no file is present. Rows without a series are
// grouped by show name and matched to a series first (through the indexed and
// cached series, and the hosted search when online look-ups are allowed); a
// group that finds one has the series written into its rows. Blocking; call it
// from worker threads.
class MissingEpisodeService {
public:
    struct Collaborators {
        LibraryDatabase& database;
        VlxProxy& proxy;
        const SettingsStore& settings;
        SeriesSeeder seedSeries;
        const Clock& clock;
        ErrorReporter journal;
    };

    // How many series are refreshed at the same time.
    static constexpr int kSeedBatch = 6;

    explicit MissingEpisodeService(Collaborators collaborators);

    // How far a full check is: `done` of `total` steps (one per show name
    // looked up and one per series refreshed or compared). `total` can grow
    // once the names have found their series. Called on the checking thread.
    using CheckProgress = std::function<void(int done, int total)>;

    // The full check. Fails when the library cannot be read or written, or
    // when `stop` fires; a failed look-up of one group fails only that group.
    Result<MissingEpisodeReport> findMissingEpisodes(std::stop_token stop = {},
                                                                    const CheckProgress& progress = {});

    // The missing episodes of one series, sorted by season, then episode;
    // with `seed` the series is refreshed first when its cache is stale.
    Result<std::vector<MissingEpisode>> findMissingForSeries(qint64 seriesTvdbId, bool seed = true);

    // The cached series row as it is when it was refreshed less than 7 days
    // ago; otherwise the row after a refresh (or nothing when there still is none).
    Result<std::optional<CachedSeriesTableData>> ensureSeriesCached(qint64 seriesTvdbId);

    // The series that the hosted search finds for a show name: the result
    // whose names match it best, at least 80; nothing below that.
    Lookup<std::optional<SeriesMatch>> searchSeriesId(const QString& showName);

    // Writes the series into the rows (see assignSeriesToEpisodes); yields the rows changed.
    DbResult<int> linkEpisodesToSeries(const std::vector<qint64>& rowIds, const SeriesMatch& match);

private:
    struct Groups;

    struct Steps;

    Result<void> matchNameGroups(Groups& groups, bool online, std::stop_token stop, Steps& steps);
    void seedAll(const std::vector<qint64>& seriesIds, std::stop_token stop, Steps& steps);
    // Counts a step per series only when given steps.
    Result<void> compareGroups(Groups& groups, Steps* steps);

    Collaborators c_;
};

// Whether a cached episode's first-aired text (an ISO 8601 date, meaning
// local midnight, or date and time) lies after `now`; false when it does not parse.
bool airsAfter(const std::optional<QString>& firstAired, const QDateTime& now);

// The body of the "missing_episode_scan" job: a full check whose report and
// completion time go to `last`. The service is asked for when the job first runs.
MaintenanceJob::Body missingEpisodeScanJobBody(std::function<MissingEpisodeService&()> service,
                                               LastMissingEpisodeReport& last, const Clock& clock);

}  // namespace vlx
