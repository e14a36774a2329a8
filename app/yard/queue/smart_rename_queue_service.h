#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/smart_rename_queue.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// "smart_rename_queue_retention_days": how long a pipeline hold may wait for
// the user before the start-up sweep cancels it; 60 when unset. A value
// below one day would cancel every hold at the next start, so it counts as
// unset.
int smartRenameRetentionDays(const SettingsStore& settings);

// The smart rename queue: the records of pipeline holds that wait for the
// user, and the retention sweep that cancels the ones nobody answered. Every
// call blocks on the database worker, so callers run it off the UI thread.
class SmartRenameQueueService {
public:
    SmartRenameQueueService(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                            const Clock& clock);

    DbResult<std::optional<SmartRenameQueueItem>> queueItemById(qint64 id) const;
    DbResult<std::optional<PipelinePendingItem>> pendingItemById(qint64 id) const;
    // "cancelled" by the retention sweep, last active now.
    DbResult<SaveOutcome> cancelQueueItem(qint64 id) const;
    // Cancels the records that waited longer than the retention time, then
    // writes a "workflow_hold_swept" Track Record entry for each pipeline hold
    // it cancelled with them, also when a later record failed. Failures are
    // logged, never passed on.
    QueueSweepTally sweepSmartRenameQueue() const;

private:
    // Dated when it is written; the hold's age is counted to the sweep's start.
    void recordSweptHold(const SweptPendingItem& hold) const;

    std::shared_ptr<LibraryDatabase> database_;
    const SettingsStore& settings_;
    const Clock& clock_;
};

}  // namespace vlx
