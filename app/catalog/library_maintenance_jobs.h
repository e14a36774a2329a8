#pragma once

#include "app/core/maintenance_jobs.h"

namespace vlx {

// The work of the library's housekeeping jobs that this build can do; a job
// left without work is not part of this build.
struct LibraryJobBodies {
    MaintenanceJob::Body serverAudit;
    MaintenanceJob::Body libraryRescan;
    MaintenanceJob::Body moveDetection;
    MaintenanceJob::Body duplicateScan;
    MaintenanceJob::Body fileIdentityBackfill;
    MaintenanceJob::Body codecBackfill;
    MaintenanceJob::Body movieOverviewBackfill;
    MaintenanceJob::Body localArtworkSweep;
    MaintenanceJob::Body missingEpisodeScan;
    MaintenanceJob::Body artCachePurge;
    MaintenanceJob::Body integritySweep;
    MaintenanceJob::Body matchConfidenceBackfill;
    MaintenanceJob::Body fileHashBackfill;
    MaintenanceJob::Body fileDateBackfill;
};

// Offers the library's jobs: the server match audit, rescans and the file
// checks, the backfills of metadata and artwork, the missing-episode scan and
// the match confidence. The movie descriptions, the local artwork and the
// missing episodes wait for first-run setup.
void offerLibraryMaintenanceJobs(MaintenanceJobRegistry& registry, const LibraryJobBodies& bodies);

}  // namespace vlx
