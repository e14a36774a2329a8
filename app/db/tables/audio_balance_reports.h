#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The latest dialogue-loudness measurement of each media file: one row per
// audio path, the measurement document as JSON text.
// clang-format off
#define VLX_AUDIO_BALANCE_REPORTS_COLUMNS(COL) \
    COL(id,          "id",            Integer,  NotNull,  AutoId,             0,  NoExtra) \
    COL(mediaItemId, "media_item_id", Integer,  Nullable, NoDefault,          {}, NoExtra) \
    COL(audioPath,   "audio_path",    Text,     NotNull,  NoDefault,          {}, Constraint("NOT NULL UNIQUE")) \
    COL(reportJson,  "report_json",   Text,     NotNull,  NoDefault,          {}, NoExtra) \
    COL(severity,    "severity",      Text,     NotNull,  DefaultText("none"), QStringLiteral("none"), NoExtra) \
    COL(suppressed,  "suppressed",    Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(measuredAt,  "measured_at",   DateTime, NotNull,  NoDefault,          {}, NoExtra)
// clang-format on

struct AudioBalanceReport {
    VLX_ROW_FIELDS(VLX_AUDIO_BALANCE_REPORTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(AudioBalanceReport)
};
struct AudioBalanceReportsCompanion {
    VLX_COMPANION_FIELDS(VLX_AUDIO_BALANCE_REPORTS_COLUMNS)
};
VLX_TABLE_CLASS(AudioBalanceReports, AudioBalanceReport, AudioBalanceReportsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(AudioBalanceReport)

// Stores a measurement of `audioPath`: a new row (with no media item) when the
// path has none, otherwise an update of its document, severity, time and
// media item (written back unchanged) that leaves `suppressed` as it was.
// Yields the row's id.
DbResult<qint64> storeAudioBalanceReport(DbSession& session, const QString& audioPath, const QString& reportJson,
                                         const QString& severity, const QDateTime& measuredAt);
// Sets `suppressed` on the rows of these paths; yields the rows changed.
DbResult<int> setAudioBalanceSuppressed(DbSession& session, const QStringList& audioPaths, bool suppressed);
// The findings: severity "mild", "strong" or "severe", not suppressed, worst
// severity first ("severe", "strong", "mild"), then newest measurement first.
DbResult<std::vector<AudioBalanceReport>> audioBalanceIssues(DbSession& session);
// The same findings among the suppressed rows.
DbResult<std::vector<AudioBalanceReport>> suppressedAudioBalanceReports(DbSession& session);
// The rows of these paths by path, looked up in groups of 400.
DbResult<QHash<QString, AudioBalanceReport>> audioBalanceReportsByPath(DbSession& session,
                                                                       const QStringList& audioPaths);

}  // namespace vlx
