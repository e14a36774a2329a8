/*
 * Defines the table of support reports and the status changes that make it work as a delivery
 * queue. pendingOfflineReports returns a row while its status is "pending";
 * markOfflineReportSynced, or the last failure that recordOfflineReportFailure allows, changes
 * that status and so takes the row out of the queue.
 */
#include "app/db/tables/offline_reports.h"

#include "app/db/tables/table_helpers.h"

#include <nlohmann/json.hpp>

namespace vlx {

using namespace vlx::col;

const TableDef& OfflineReports::definition() {
    static const TableDef table("offline_reports", "OfflineReportsCompanion",
                                {VLX_COLUMN_DEFS(VLX_OFFLINE_REPORTS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {56, "idx_offline_reports_status", "status"},
                                    {57, "idx_offline_reports_created_at", "created_at"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(OfflineReports, OfflineReport, VLX_OFFLINE_REPORTS_COLUMNS)

DbResult<std::vector<OfflineReport>> pendingOfflineReports(DbSession& session) {
    // The id breaks ties between reports with the same created_at, which keeps the sending order
    // stable.
    return selectWhere<OfflineReports>(session, "WHERE status = 'pending' ORDER BY created_at, id");
}

DbResult<SaveOutcome> markOfflineReportSynced(DbSession& session, qint64 id, const QDateTime& now) {
    OfflineReportsCompanion companion;
    companion.status = QStringLiteral("synced");
    companion.syncedAt = now;
    return updateById<OfflineReports>(session, companion, id);
}

DbResult<SaveOutcome> recordOfflineReportFailure(DbSession& session, qint64 id, qint64 attemptsBefore,
                                                 const QString& error) {
    OfflineReportsCompanion companion;
    const qint64 attempts = attemptsBefore + 1;
    // With the limit at 5, attemptsBefore 4 gives 5 and "failed"; attemptsBefore 3 gives 4 and
    // assigns no status, so a pending report stays in the queue.
    if (attempts >= kMaxOfflineReportAttempts) companion.status = QStringLiteral("failed");
    companion.syncAttempts = attempts;
    companion.lastSyncError = error;
    return updateById<OfflineReports>(session, companion, id);
}

}  // namespace vlx
