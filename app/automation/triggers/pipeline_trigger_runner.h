#pragma once

#include "app/core/maintenance_scheduler.h"
#include "app/db/tables/pipeline_trigger_config.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;
class PathAccessGuard;
class PipelineRunSink;
class PipelineTriggerStore;
class ProcessingCenter;
class SettingsStore;

// The most files a triggered run takes without the user.
inline constexpr int kMaxTriggeredBatch = 20;

// Whether a schedule trigger is due at `now` (its base is when it last
// fired, or was made): an interval once its hours have passed, a daily time
// once the latest such slot lies after the base.
bool isScheduleDue(const PipelineTrigger& trigger, const QDateTime& now);

// The files under `folder`, depth first, at most `limit` + 1: junk names and
// links are passed over, so the walk never leaves the folder or loops. None
// when the folder cannot be listed.
std::optional<QStringList> listFolderFiles(const QString& folder, int limit);

// Starts pipelines without the user: every 15 minutes (the maintenance job
// "pipeline_schedules") and after a scan that added files, it runs each due
// schedule over its folder and each new-files trigger over what arrived,
// at most 20 files a firing, each batch one Processing Center job, and writes
// the outcome back to the trigger. Passes never overlap: requests during a
// pass give exactly one more. Blocking; safe from any worker thread.
class PipelineTriggerRunner {
public:
    struct Parts {
        PipelineTriggerStore* store = nullptr;
        PipelineRunSink* pipelines = nullptr;
        std::shared_ptr<LibraryDatabase> database;
        ProcessingCenter* center = nullptr;
        SettingsStore* settings = nullptr;  // for the legacy schedules; none skips them
        const PathAccessGuard* guard = nullptr;
        const Clock* clock = nullptr;
    };

    explicit PipelineTriggerRunner(Parts parts);

    // Runs a pass now, or when one is under way asks for one more and
    // returns at once.
    void requestTriggerCheck(bool newFilesOnly, std::stop_token stop = {});
    // The scanner's after-scan hook: a scan that added files checks the
    // new-files triggers.
    void afterLibraryScan(int added, std::stop_token stop = {});
    // A drive trigger fired; this build only records that it does not run.
    void fireDriveTrigger(const PipelineTrigger& trigger);

    // The maintenance job "pipeline_schedules" ("Pipeline triggers", every
    // 15 minutes), a full check each run.
    MaintenanceJob maintenanceJob();

private:
    void checkAllTriggers(bool newFilesOnly, std::stop_token stop);
    void handleTrigger(const PipelineTrigger& trigger, std::stop_token stop);
    void runScheduleTrigger(const PipelineTrigger& trigger, std::stop_token stop);
    void runNewFilesTrigger(const PipelineTrigger& trigger, std::stop_token stop);
    void runTriggerBatch(const PipelineTrigger& trigger, qint64 templateId, const QString& templateName,
                         QStringList paths, const QDateTime& now, std::stop_token stop);
    void record(const PipelineTrigger& trigger, const QDateTime& at, const QString& text);
    // Writes the outcome of a trigger that already failed; a failed write is
    // only logged, so the pass goes on to the next trigger.
    void recordAfterFailure(const PipelineTrigger& trigger, const QString& text);
    void moveLegacySchedules();

    Parts parts_;
    std::mutex mutex_;
    bool checking_ = false;
    bool rerunRequested_ = false;
    bool rerunNewFilesOnly_ = true;
    bool legacySchedulesMoved_ = false;
};

}  // namespace vlx
