#pragma once

#include "app/core/clock.h"
#include "app/db/db_error.h"
#include "app/db/tables/series_episode_caches.h"

#include "app/base/result.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class VlxProxy;

// Set once the one-time removal of repeated `cached_episodes` rows has run.
inline constexpr auto kCachedEpisodeDedupeKey = "vlx_cached_episode_dedupe_v1";

// The local copy of what the hosted metadata service says about the series of
// the library: one `cached_series` row per series and the episodes of its
// aired seasons in `cached_episodes`. The library views, identification and
// the missing-episode detection read these tables instead of asking the
// service again. Holds no state between calls; blocking (the service and the
// database): call it from a worker thread.
class SeriesMetadataCache {
public:
    SeriesMetadataCache(LibraryDatabase& database, VlxProxy& proxy, const Clock& clock = SystemClock::instance());

    // Refreshes one series: its `cached_series` row (merged into the stored
    // one) and the episodes of every aired season the service lists. True when
    // the series was refreshed; false when the service has no record of it or
    // the refresh failed (logged; what was saved before the failure stays).
    bool seedSeries(qint64 tvdbId);

    // The one-time clean-up of repeated episode rows, keeping the newest of
    // each series, season and episode. The number of rows removed, or nothing
    // when it has run before.
    DbResult<std::optional<int>> removeDuplicateCachedEpisodes(SettingsStore& settings);

    // Runs the clean-up, then, while online mode is on, refreshes every
    // series not refreshed for seven days, one after another, until done or
    // asked to stop. A series the service cannot serve is stamped as
    // refreshed, so it is tried again only a week later; when the service
    // cannot be reached the run ends and the series left wait for the next
    // one. Yields the number of series refreshed.
    int refreshStaleSeries(SettingsStore& settings, std::stop_token stop = {});

private:
    enum class Seeded { Refreshed, NotServed, Unreachable };
    struct SeedFailure {
        QString message;
        bool unreachable = false;  // the network failed, not the series
    };
    Seeded seed(qint64 tvdbId);
    // False when the service has no record of the series.
    Result<bool, SeedFailure> refreshSeries(qint64 tvdbId);

    LibraryDatabase& database_;
    VlxProxy& proxy_;
    const Clock& clock_;
};

// Every `cached_series` row, oldest first.
DbResult<std::vector<CachedSeriesTableData>> selectCachedSeries(LibraryDatabase& database);
DbResult<std::vector<CachedSeriesTableData>> selectCachedSeries(DbSession& session);

}  // namespace vlx
