#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// One row per run of a pipeline template over one file. `template_id` is a
// plain number, NULL for the engine's built-in templates.
// clang-format off
#define VLX_PIPELINE_RUNS_COLUMNS(COL) \
    COL(id,                         "id",                            Integer,  NotNull,  AutoId,               0,                        NoExtra) \
    COL(templateId,                 "template_id",                   Integer,  Nullable, NoDefault,            {},                       NoExtra) \
    COL(templateNameSnapshot,       "template_name_snapshot",        Text,     NotNull,  NoDefault,            {},                       NoExtra) \
    COL(sourcePath,                 "source_path",                   Text,     NotNull,  NoDefault,            {},                       NoExtra) \
    COL(currentPath,                "current_path",                  Text,     NotNull,  NoDefault,            {},                       NoExtra) \
    COL(status,                     "status",                        Text,     NotNull,  DefaultText("pending"), QStringLiteral("pending"), NoExtra) \
    COL(stepStatusesJson,           "step_statuses_json",            Text,     NotNull,  DefaultText("[]"),    QStringLiteral("[]"),     NoExtra) \
    COL(failedStepIndex,            "failed_step_index",             Integer,  Nullable, NoDefault,            {},                       NoExtra) \
    COL(errorMessage,               "error_message",                 Text,     Nullable, NoDefault,            {},                       NoExtra) \
    COL(startedAt,                  "started_at",                    DateTime, NotNull,  NoDefault,            {},                       NoExtra) \
    COL(finishedAt,                 "finished_at",                   DateTime, Nullable, NoDefault,            {},                       NoExtra) \
    COL(cancelReason,               "cancel_reason",                 Text,     Nullable, NoDefault,            {},                       NoExtra) \
    COL(partialSuccessPendingCount, "partial_success_pending_count", Integer,  Nullable, NoDefault,            {},                       NoExtra) \
    COL(startedBy,                  "started_by",                    Text,     Nullable, NoDefault,            {},                       NoExtra)

// Items on which a run waits for a decision; deleting the run deletes them.
#define VLX_PIPELINE_PENDING_ITEMS_COLUMNS(COL) \
    COL(id,             "id",               Integer,  NotNull,  AutoId,               0,                         NoExtra) \
    COL(pipelineRunId,  "pipeline_run_id",  Integer,  NotNull,  NoDefault,            0,                         Constraint("NOT NULL REFERENCES pipeline_runs(id) ON DELETE CASCADE")) \
    COL(itemPath,       "item_path",        Text,     NotNull,  NoDefault,            {},                        NoExtra) \
    COL(stepIndex,      "step_index",       Integer,  NotNull,  NoDefault,            0,                         NoExtra) \
    COL(reason,         "reason",           Text,     NotNull,  NoDefault,            {},                        NoExtra) \
    COL(confidence,     "confidence",       Real,     Nullable, NoDefault,            {},                        NoExtra) \
    COL(proposedName,   "proposed_name",    Text,     Nullable, NoDefault,            {},                        NoExtra) \
    COL(candidatesJson, "candidates_json",  Text,     Nullable, NoDefault,            {},                        NoExtra) \
    COL(status,         "status",           Text,     NotNull,  DefaultText("waiting"), QStringLiteral("waiting"), NoExtra) \
    COL(createdAt,      "created_at",       DateTime, NotNull,  DefaultNow,           {},                        NoExtra) \
    COL(lastActivityAt, "last_activity_at", DateTime, NotNull,  DefaultNow,           {},                        NoExtra) \
    COL(resolvedAt,     "resolved_at",      DateTime, Nullable, NoDefault,            {},                        NoExtra) \
    COL(resolutionJson, "resolution_json",  Text,     Nullable, NoDefault,            {},                        NoExtra)
// clang-format on

struct PipelineRun {
    VLX_ROW_FIELDS(VLX_PIPELINE_RUNS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(PipelineRun)
};
struct PipelineRunsCompanion {
    VLX_COMPANION_FIELDS(VLX_PIPELINE_RUNS_COLUMNS)
};
VLX_TABLE_CLASS(PipelineRuns, PipelineRun, PipelineRunsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(PipelineRun)

struct PipelinePendingItem {
    VLX_ROW_FIELDS(VLX_PIPELINE_PENDING_ITEMS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(PipelinePendingItem)
};
struct PipelinePendingItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_PIPELINE_PENDING_ITEMS_COLUMNS)
};
VLX_TABLE_CLASS(PipelinePendingItems, PipelinePendingItem, PipelinePendingItemsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(PipelinePendingItem)

// The state of one step inside `step_statuses_json`.
struct PipelineStepStatus {
    QString kind;
    QString status = QStringLiteral(
        "pending");  // pending, waiting, running, succeeded, failed, skipped, review, cancelled, notTaken
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QString> error;
    std::optional<QString> newPath;
    std::optional<QString> note;
    std::optional<QString> waitingFor;
    std::vector<int> fallbackSteps;

    friend bool operator==(const PipelineStepStatus&, const PipelineStepStatus&) = default;
};

// The JSON array text: "kind" and "status", then each other member only when
// set, times as UTC ISO-8601 texts ending in "Z".
QString stepStatusesJson(const std::vector<PipelineStepStatus>& steps);
// Reads the array back; entries that are not objects with a text "kind" and
// "status" are skipped, and a text that is not a JSON array gives none.
std::vector<PipelineStepStatus> readStepStatuses(const QString& json);

// What the executor knows when a run starts.
struct PipelineRunStart {
    std::optional<qint64> templateId;  // stored as NULL below 1 (a built-in template)
    QString templateName;
    QString path;
    QString stepStatusesJson;
    QDateTime startedAt;
    QString startedBy;
};
// Inserts a run as "running" with source and current path both the file's
// path; yields its id.
DbResult<qint64> startPipelineRun(DbSession& session, const PipelineRunStart& start);
// A step started waiting or running: `current_path` and `step_statuses_json`.
DbResult<SaveOutcome> recordPipelineRunProgress(DbSession& session, qint64 runId, const QString& currentPath,
                                                const QString& stepStatuses);

// What the executor knows when a run ends.
struct PipelineRunEnd {
    QString currentPath;
    QString status;  // succeeded, review, handled, failed or cancelled
    QString stepStatusesJson;
    std::optional<qint64> failedStepIndex;
    std::optional<QString> errorMessage;
    QDateTime finishedAt;
};
DbResult<SaveOutcome> finishPipelineRun(DbSession& session, qint64 runId, const PipelineRunEnd& end);
DbResult<std::optional<PipelineRun>> pipelineRunById(DbSession& session, qint64 runId);
// The runs of a stored template (id 1 or more), or of a built-in template:
// NULL `template_id` and the same name snapshot, whose source or current path
// is one of `paths` (compared as given). In id order.
DbResult<std::vector<PipelineRun>> pipelineRunsOfTemplate(DbSession& session, qint64 templateId,
                                                          const QString& templateName, const QStringList& paths);

DbResult<std::optional<PipelinePendingItem>> pendingItemById(DbSession& session, qint64 id);
// The retention sweep's resolution of a pending item, only while it is
// "waiting": "cancelled", resolved and last active at `now`, with the
// resolution {"decision":"reject","cancelReason":"retention_sweep"}. Yields
// whether the item was resolved.
DbResult<bool> resolvePendingItemForRetention(DbSession& session, qint64 id, const QDateTime& now);

}  // namespace vlx
