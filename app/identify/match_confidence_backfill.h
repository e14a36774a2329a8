#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class VlxProxy;

// The scorer versions the stored percents were computed with; absent reads as
// 1. While a stored version is below the current one, the next pass of its
// kind rescores every row of that kind.
inline constexpr auto kShowScorerVersionKey = "match_confidence_show_scorer_version";
inline constexpr auto kMovieScorerVersionKey = "match_confidence_movie_scorer_version";
inline constexpr int kCurrentScorerVersion = 2;
// Episode lists fetched from the service by one backfill at most.
inline constexpr int kBackfillEpisodeListFetches = 25;

struct MatchConfidenceBackfillHooks {
    // Fetches a series' episode lists into the cache (true when it stored
    // them); may throw. Left empty, shows are scored with what is cached.
    std::function<bool(qint64 seriesId)> fetchEpisodeLists;
    // Told the name of each show before it is scored.
    std::function<void(const QString& showName)> progress;
    // Asked before each show and each film; true ends the backfill there.
    std::function<bool()> shouldStop;
};

// Scores the matched shows and films that have no percent yet (or all of
// them once per scorer version) from the stored facts and writes the
// results; rows matched by the user are left alone. A percent a look-up
// phase computed from its own evidence is never raised by this coarser
// scoring, and a film whose running time cannot be checked keeps what it
// has. A show whose series has no cached episode gets its episode lists
// fetched first, at most 25 per run and each series once per process.
// Yields the number of shows and films scored; any failure is logged and
// yields 0. Blocking (the database and the service): call it from a worker.
int backfillMatchConfidence(LibraryDatabase& database, SettingsStore& settings,
                            const MatchConfidenceBackfillHooks& hooks = {});

// The body of the "match_confidence_backfill" maintenance job: the backfill,
// fetching missing episode lists through the series cache while online mode
// is on, stopped by the job's stop token. The database and the client are
// asked for when it first runs.
MaintenanceJob::Body matchConfidenceBackfillJobBody(std::function<LibraryDatabase&()> database,
                                                    std::function<VlxProxy&()> proxy, SettingsStore& settings);

}  // namespace vlx
