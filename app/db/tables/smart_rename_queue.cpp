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

namespace {

// Cancels one item when it still waits for the user; yields its resolved
// pending item, if any.
DbResult<std::optional<SweptPendingItem>> sweepOne(DbSession& session, qint64 id, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<std::optional<SweptPendingItem>> {
        auto item = queueItemById(session, id);
        if (!item) return tl::make_unexpected(item.error());
        if (!*item || (*item)->state != QLatin1String("awaiting_user")) return std::optional<SweptPendingItem>{};
        std::optional<SweptPendingItem> swept;
        if (const auto pendingId = (*item)->pendingItemId) {
            auto resolved = resolvePendingItemForRetention(session, *pendingId, now);
            if (!resolved) return tl::make_unexpected(resolved.error());
            if (*resolved) {
                swept = SweptPendingItem{*pendingId, (*item)->pipelineRunId, (*item)->itemPath,
                                         static_cast<int>((*item)->lastActivityAt.secsTo(now) / 86400)};
            }
        }
        SmartRenameQueueItemsCompanion companion;
        companion.state = QStringLiteral("cancelled");
        companion.cancelReason = QStringLiteral("retention_sweep");
        companion.lastActivityAt = now;
        if (auto cancelled = updateById<SmartRenameQueueItems>(session, companion, id); !cancelled) {
            return tl::make_unexpected(cancelled.error());
        }
        return swept;
    });
}

}  // namespace

DbResult<std::vector<SweptPendingItem>> sweepStaleQueueItems(DbSession& session, const QDateTime& now,
                                                             int retentionDays) {
    auto stale = staleQueueItems(session, now.addSecs(-qint64{retentionDays} * 86400));
    if (!stale) return tl::make_unexpected(stale.error());
    std::vector<SweptPendingItem> swept;
    for (const SmartRenameQueueItem& item : *stale) {
        auto one = sweepOne(session, item.id, now);
        if (!one) return tl::make_unexpected(one.error());
        if (*one) swept.push_back(std::move(**one));
    }
    return swept;
}

}  // namespace vlx
