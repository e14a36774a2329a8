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
    std::optional<qint64> pipelineRunId;
    QString itemPath;
    int ageAtSweepDays = 0;  // whole days since the queue item's last activity
};

// The retention sweep: each item still "awaiting_user" whose last activity
// lies more than `retentionDays` days of 24 hours before `now` is, in its own
// transaction, cancelled ("cancelled", reason "retention_sweep", last active
// at `now`) together with its pending item while that one is "waiting".
// Yields the pending items so resolved.
DbResult<std::vector<SweptPendingItem>> sweepStaleQueueItems(DbSession& session, const QDateTime& now,
                                                             int retentionDays);

}  // namespace vlx
