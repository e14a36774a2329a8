#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

// Support reports kept until they are delivered.
// clang-format off
#define VLX_OFFLINE_REPORTS_COLUMNS(COL) \
    COL(id,            "id",              Integer,  NotNull,  AutoId,                 0,                         NoExtra) \
    COL(reportType,    "report_type",     Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(title,         "title",           Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(body,          "body",            Text,     NotNull,  DefaultText(""),        {},                        NoExtra) \
    COL(appVersion,    "app_version",     Text,     NotNull,  DefaultText(""),        {},                        NoExtra) \
    COL(osInfo,        "os_info",         Text,     NotNull,  DefaultText(""),        {},                        NoExtra) \
    COL(status,        "status",          Text,     NotNull,  DefaultText("pending"), QStringLiteral("pending"), NoExtra) \
    COL(errorType,     "error_type",      Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(stackSnippet,  "stack_snippet",   Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(createdAt,     "created_at",      DateTime, NotNull,  NoDefault,              {},                        NoExtra) \
    COL(syncedAt,      "synced_at",       DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(syncAttempts,  "sync_attempts",   Integer,  NotNull,  DefaultInt(0),          0,                         NoExtra) \
    COL(lastSyncError, "last_sync_error", Text,     Nullable, NoDefault,              {},                        NoExtra)
// clang-format on

struct OfflineReport {
    VLX_ROW_FIELDS(VLX_OFFLINE_REPORTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(OfflineReport)
};
struct OfflineReportsCompanion {
    VLX_COMPANION_FIELDS(VLX_OFFLINE_REPORTS_COLUMNS)
};
VLX_TABLE_CLASS(OfflineReports, OfflineReport, OfflineReportsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(OfflineReport)

// The failed sending attempts after which a report is given up.
inline constexpr int kMaxOfflineReportAttempts = 5;

// The reports waiting to be sent, oldest first.
DbResult<std::vector<OfflineReport>> pendingOfflineReports(DbSession& session);
// Delivered: "synced" at `now`; earlier attempts and errors stay.
DbResult<SaveOutcome> markOfflineReportSynced(DbSession& session, qint64 id, const QDateTime& now);
// A failed attempt of a report that had `attemptsBefore` failures: the new
// count and the error, and "failed" once the count reaches five.
DbResult<SaveOutcome> recordOfflineReportFailure(DbSession& session, qint64 id, qint64 attemptsBefore,
                                                 const QString& error);

}  // namespace vlx
