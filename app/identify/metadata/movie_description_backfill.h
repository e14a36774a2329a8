#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class VlxProxy;

// The `library_movies.id` after which the next description batch starts; 0 or
// unset starts from the beginning.
inline constexpr auto kMovieOverviewBackfillAfterIdKey = "movie_overview_backfill_after_id";

struct MovieDescriptionBatch {
    int filled = 0;
    qint64 nextAfterId = 0;
    bool operator==(const MovieDescriptionBatch&) const = default;
};

// One batch of the film description backfill: the next 150 present film rows
// after `afterId` with a service identifier that lack an overview, a running
// time or genres are looked up on the hosted service, six at a time, and what
// the records give fills those three columns only, in one transaction (a row
// whose record gives none is left as it is; empty genres become "[]" so the
// row is not picked again for them). Gives the number of rows filled and the
// id of the last row looked at; (0, afterId) with online mode off and (0, 0)
// when no row after `afterId` needs a description. A service that cannot be
// reached or says it is unavailable ends the batch before anything is
// written; a film whose own look-up fails is passed over. Blocking.
Result<MovieDescriptionBatch> fillMovieDescriptionBatch(LibraryDatabase& database, VlxProxy& proxy,
                                                                       const SettingsStore& settings, qint64 afterId);

// The film description backfill: batches from where the last run stopped
// (kMovieOverviewBackfillAfterIdKey, stored after every batch) until the end
// of the table, a batch that filled nothing, 200 batches or a stop. Yields
// the number of films filled.
Result<int> backfillMovieDescriptions(LibraryDatabase& database, VlxProxy& proxy,
                                                     SettingsStore& settings, std::stop_token stop = {});

// The body of the "movie_overview_backfill" maintenance job; the database and
// the client are asked for when it first runs. It reports no count; failures
// are thrown.
MaintenanceJob::Body movieOverviewBackfillJobBody(std::function<LibraryDatabase&()> database,
                                                  std::function<VlxProxy&()> proxy, SettingsStore& settings);

}  // namespace vlx
