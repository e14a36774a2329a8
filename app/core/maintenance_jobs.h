#pragma once

#include "app/core/maintenance_scheduler.h"

#include <atomic>

namespace vlx {

// The work of the housekeeping jobs, supplied by the subsystems that own it.
// A job whose body is not supplied is not registered, so the Processing Center
// never lists work that this build cannot do.
struct MaintenanceJobBodies {
    MaintenanceJob::Body serverAudit;
    MaintenanceJob::Body libraryRescan;
    MaintenanceJob::Body moveDetection;
    MaintenanceJob::Body duplicateScan;
    MaintenanceJob::Body fileIdentityBackfill;
    MaintenanceJob::Body codecBackfill;
    MaintenanceJob::Body movieOverviewBackfill;
    MaintenanceJob::Body subtitleSweep;
    MaintenanceJob::Body localArtworkSweep;
    MaintenanceJob::Body missingEpisodeScan;
    MaintenanceJob::Body trashCleanup;
    MaintenanceJob::Body preservedOriginalsPurge;
    MaintenanceJob::Body artCachePurge;
    MaintenanceJob::Body integritySweep;
    MaintenanceJob::Body matchConfidenceBackfill;
};

// Registers the built-in jobs in their fixed order. Jobs that only make sense
// after first-run setup check "onboarding_completed" when they run; the trash
// clean-up runs only while the trash is enabled ("trash_enabled", on when
// absent).
void registerBuiltInMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, SettingsStore& settings,
                                    const MaintenanceJobBodies& bodies);

// Probes the files that still lack codec facts, batch by batch, until nothing
// is left or a batch makes no progress. "probe_drain_pending" stays set until a
// drain ends without error, so an interrupted drain resumes at the next start.
class ProbeBacklogDrain {
public:
    using CountPending = std::function<qint64()>;
    using RunBatch = std::function<qint64()>;  // yields how many files it handled

    ProbeBacklogDrain(SettingsStore& settings, CountPending countPending, RunBatch runBatch);

    // Returns at once when a drain is already running in this process.
    void drainProbeBacklog(std::stop_token stop = {});
    // Whether an interrupted drain should resume: a drain was pending and
    // first-run setup is complete.
    bool shouldResume() const;

private:
    SettingsStore& settings_;
    CountPending countPending_;
    RunBatch runBatch_;
    std::atomic<bool> running_{false};
};

}  // namespace vlx
