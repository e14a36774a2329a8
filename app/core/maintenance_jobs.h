#pragma once

#include "app/core/maintenance_scheduler.h"

#include <functional>
#include <vector>

namespace vlx {

// The housekeeping jobs the areas of the program offer at start-up, in the
// order they are offered. Each area describes its own jobs and supplies the
// work it can do in this build; the registry hands those to the scheduler. A
// job offered without work is not part of this build: it is logged and never
// listed, so the Processing Center shows no work the build cannot do.
class MaintenanceJobRegistry {
public:
    // `setupComplete` tells whether first-run setup is done.
    explicit MaintenanceJobRegistry(std::function<bool()> setupComplete);

    void offer(MaintenanceJob job);
    // The work, done only once first-run setup is complete; before that a run
    // does nothing (and still counts as a run). No work stays no work.
    MaintenanceJob::Body afterSetup(MaintenanceJob::Body body) const;

    // Registers the jobs that have work: those of the job table in its order,
    // then any other in the order offered.
    void registerWith(BackgroundMaintenanceScheduler& scheduler) const;

private:
    std::function<bool()> setupComplete_;
    std::vector<MaintenanceJob> jobs_;
};

// The work, done only while `condition` holds; otherwise a run does nothing
// (and still counts as a run). No work stays no work.
MaintenanceJob::Body runOnlyWhen(std::function<bool()> condition, MaintenanceJob::Body body);

}  // namespace vlx
