#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Files that wait in the smart rename queue. Deleting a run or a pending item
// sets the reference to it to NULL.
// clang-format off
#define VLX_SMART_RENAME_QUEUE_ITEMS_COLUMNS(COL) \
    COL(id,             "id",               Integer,  NotNull,  AutoId,     0,  NoExtra) \
    COL(itemPath,       "item_path",        Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(state,          "state",            Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(source,         "source",           Text,     NotNull,  NoDefault,  {}, NoExtra) \
    COL(pipelineRunId,  "pipeline_run_id",  Integer,  Nullable, NoDefault,  {}, Constraint("REFERENCES pipeline_runs(id) ON DELETE SET NULL")) \
    COL(pendingItemId,  "pending_item_id",  Integer,  Nullable, NoDefault,  {}, Constraint("REFERENCES pipeline_pending_items(id) ON DELETE SET NULL")) \
    COL(proposedName,   "proposed_name",    Text,     Nullable, NoDefault,  {}, NoExtra) \
    COL(confidence,     "confidence",       Real,     Nullable, NoDefault,  {}, NoExtra) \
    COL(errorMessage,   "error_message",    Text,     Nullable, NoDefault,  {}, NoExtra) \
    COL(cancelReason,   "cancel_reason",    Text,     Nullable, NoDefault,  {}, NoExtra) \
    COL(createdAt,      "created_at",       DateTime, NotNull,  DefaultNow, {}, NoExtra) \
    COL(lastActivityAt, "last_activity_at", DateTime, NotNull,  DefaultNow, {}, NoExtra)
// clang-format on

struct SmartRenameQueueItem {
    VLX_ROW_FIELDS(VLX_SMART_RENAME_QUEUE_ITEMS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(SmartRenameQueueItem)
};
struct SmartRenameQueueItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_SMART_RENAME_QUEUE_ITEMS_COLUMNS)
};
VLX_TABLE_CLASS(SmartRenameQueueItems, SmartRenameQueueItem, SmartRenameQueueItemsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(SmartRenameQueueItem)

// The retention period when the setting `smart_rename_queue_retention_days` is unset.
inline constexpr int kDefaultQueueRetentionDays = 60;

// The items waiting for the user ("awaiting_user") whose last activity is
// earlier than `cutoff`, in id order.
DbResult<std::vector<SmartRenameQueueItem>> staleQueueItems(DbSession& session, const QDateTime& cutoff);
DbResult<std::optional<SmartRenameQueueItem>> queueItemById(DbSession& session, qint64 id);

// A pending item that the sweep resolved, for its Track Record entry.
struct SweptPendingItem {
    qint64 pendingItemId = 0;
    qint64 pipelineRunId = 0;  // the pending item's own run
    QString itemPath;
    int ageAtSweepDays = 0;  // whole days since the queue item's last activity
};

// What a retention sweep has done so far. It survives a record that fails,
// so the holds cancelled before it still get their Track Record entries.
struct QueueSweepTally {
    int expiredRecords = 0;
    int cancelledPendingItems = 0;
    std::vector<SweptPendingItem> swept;
};

// Sets "cancelled", reason "retention_sweep" and last activity `now` on the
// row; no other column changes.
DbResult<SaveOutcome> cancelQueueItem(DbSession& session, qint64 id, const QDateTime& now);

// One record of the sweep, in its own transaction: read again, it is
// cancelled only while still "awaiting_user", together with its pending item
// while that one is "waiting". Yields whether the record was expired; the
// tally changes only once the transaction has committed.
DbResult<bool> expireQueueItem(DbSession& session, qint64 id, const QDateTime& now, QueueSweepTally& tally);

// The retention sweep: each item still "awaiting_user" whose last activity
// lies more than `retentionDays` days of 24 hours before `now` is expired,
// one after another, each in its own transaction. The first failing record
// ends the sweep with an error that names its path; what was done before stays
// done and stays in `tally`.
DbResult<void> sweepStaleQueueItems(DbSession& session, const QDateTime& now, int retentionDays,
                                    QueueSweepTally& tally);

}  // namespace vlx
