#pragma once

#include "app/browse/fetch_missing/fetch_missing.h"
#include "app/core/guarded_continuation.h"

namespace vlx {

class BackgroundMaintenanceScheduler;
class FileEnrichment;
class LibraryIdentify;

// The services "Fetch missing" hands its work to.
struct FetchMissingServices {
    LibraryIdentify& identify;
    BackgroundMaintenanceScheduler& scheduler;
    // File enrichment; none where the application has no enrichment service
    // yet, and then reading file details is not part of the work.
    FileEnrichment* enrichment = nullptr;
    // Runs the reading of file details, which blocks until it is done; its
    // stop token ends the reading when the application closes.
    BackgroundRunner runInBackground;
};

// The job id of the film description backfill.
inline constexpr auto kMovieOverviewBackfillJobId = "movie_overview_backfill";

// Look-ups through the identification run, descriptions through the
// scheduler's "movie_overview_backfill" job and file details through file
// enrichment, each told apart as started or already running. Call its
// functions on the UI thread.
FetchMissingWork fetchMissingWorkOf(FetchMissingServices services);

}  // namespace vlx
