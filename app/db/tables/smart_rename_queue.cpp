/*
 * Cancels queue rows that have waited too long, together with the pending items they point to. The
 * sweep turns the retention period into a cutoff, reads the stale rows in one query, then passes
 * their ids one by one to the expiry step. That step reads the row again, resolves its pending
 * item, cancels the row and reports through a tally that the caller owns.
 */
#include "app/db/tables/smart_rename_queue.h"

#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/table_helpers.h"

#include <nlohmann/json.hpp>

namespace vlx {

using namespace vlx::col;

const TableDef& SmartRenameQueueItems::definition() {
    static const TableDef table("smart_rename_queue_items", "SmartRenameQueueItemsCompanion",
                                {VLX_COLUMN_DEFS(VLX_SMART_RENAME_QUEUE_ITEMS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_queue_state", "state, last_activity_at"},
                                    {kUpgradeOnlyIndex, "idx_queue_source", "source"},
                                    {kUpgradeOnlyIndex, "idx_queue_run", "pipeline_run_id"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(SmartRenameQueueItems, SmartRenameQueueItem, VLX_SMART_RENAME_QUEUE_ITEMS_COLUMNS)

DbResult<std::vector<SmartRenameQueueItem>> staleQueueItems(DbSession& session, const QDateTime& cutoff) {
    return selectWhere<SmartRenameQueueItems>(
        session, "WHERE state = 'awaiting_user' AND last_activity_at < ? ORDER BY id", {toSqlValue(cutoff)});
}

DbResult<std::optional<SmartRenameQueueItem>> queueItemById(DbSession& session, qint64 id) {
    return selectById<SmartRenameQueueItems>(session, id);
}

DbResult<SaveOutcome> cancelQueueItem(DbSession& session, qint64 id, const QDateTime& now) {
    SmartRenameQueueItemsCompanion companion;
    companion.state = QStringLiteral("cancelled");
    companion.cancelReason = QStringLiteral("retention_sweep");
    companion.lastActivityAt = now;
    return updateById<SmartRenameQueueItems>(session, companion, id);
}

DbResult<bool> expireQueueItem(DbSession& session, qint64 id, const QDateTime& now, QueueSweepTally& tally) {
    // `expired` with an empty `swept` means the row was cancelled but no pending item was resolved
    // with it.
    struct Expiry {
        bool expired = false;
        std::optional<SweptPendingItem> swept;
    };
    auto expiry = session.transaction([&]() -> DbResult<Expiry> {
        auto item = queueItemById(session, id);
        if (!item) return tl::make_unexpected(item.error());
        // A row that has vanished or changed state since the stale list was read is no error:
        // nothing is written and the sweep moves on.
        if (!*item || (*item)->state != QLatin1String("awaiting_user")) return Expiry{};
        Expiry done{true, {}};
        if (const auto pendingId = (*item)->pendingItemId) {
            auto pending = pendingItemById(session, *pendingId);
            if (!pending) return tl::make_unexpected(pending.error());
            if (*pending) {
                auto resolved = resolvePendingItemForRetention(session, *pendingId, now);
                if (!resolved) return tl::make_unexpected(resolved.error());
                if (*resolved) {
                    // The age comes from the copy read before the cancel overwrites the last
                    // activity. Division drops the part day: 61 days and 5 hours are 5288400 s,
                    // which gives 61.
                    done.swept = SweptPendingItem{*pendingId, (*pending)->pipelineRunId, (*item)->itemPath,
                                                  static_cast<int>((*item)->lastActivityAt.secsTo(now) / 86400)};
                }
            }
        }
        if (auto cancelled = cancelQueueItem(session, id, now); !cancelled) {
            return tl::make_unexpected(cancelled.error());
        }
        return done;
    });
    if (!expiry) return tl::make_unexpected(expiry.error());
    if (!expiry->expired) return false;
    // A rollback cannot undo changes in memory, so the counters wait until the transaction has
    // succeeded.
    ++tally.expiredRecords;
    if (expiry->swept) {
        ++tally.cancelledPendingItems;
        tally.swept.push_back(std::move(*expiry->swept));
    }
    return true;
}

DbResult<void> sweepStaleQueueItems(DbSession& session, const QDateTime& now, int retentionDays,
                                    QueueSweepTally& tally) {
    // Widened before multiplying because an int product would overflow from 24856 days on. With 60
    // days the cutoff lies 5184000 s before `now`.
    auto stale = staleQueueItems(session, now.addSecs(-qint64{retentionDays} * 86400));
    if (!stale) return tl::make_unexpected(stale.error());
    for (const SmartRenameQueueItem& item : *stale) {
        if (auto expired = expireQueueItem(session, item.id, now, tally); !expired) {
            DbError error = expired.error();
            // Both values go into one arg() call, so a "%2" inside a path is not taken for a
            // placeholder.
            error.message = QStringLiteral("at %1: %2").arg(item.itemPath, error.message);
            return tl::make_unexpected(std::move(error));
        }
    }
    return {};
}

}  // namespace vlx
