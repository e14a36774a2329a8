/*
 * Stores pipeline runs and the items on which they wait, and converts the step states of a run to
 * and from the JSON text kept in its row. A run is inserted by startPipelineRun, updated by
 * recordPipelineRunProgress while it works and closed by finishPipelineRun, the last two finding
 * it by the id that the insert yielded. The writers take the step states as ready text, so a
 * caller builds it with stepStatusesJson first and reads it back with readStepStatuses.
 */
#include "app/db/tables/pipeline_runs_pending_items.h"

#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

#include <algorithm>
#include <iterator>

namespace vlx {

using namespace vlx::col;

const TableDef& PipelineRuns::definition() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const TableDef table("pipeline_runs", "PipelineRunsCompanion", {VLX_COLUMN_DEFS(VLX_PIPELINE_RUNS_COLUMNS)},
                                InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_pipeline_runs_status", "status"},
                                    {kUpgradeOnlyIndex, "idx_pipeline_runs_started_at", "started_at"},
                                    {kUpgradeOnlyIndex, "idx_pipeline_runs_template", "template_id"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(PipelineRuns, PipelineRun, VLX_PIPELINE_RUNS_COLUMNS)

const TableDef& PipelinePendingItems::definition() {
    static const TableDef table("pipeline_pending_items", "PipelinePendingItemsCompanion",
                                {VLX_COLUMN_DEFS(VLX_PIPELINE_PENDING_ITEMS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {kUpgradeOnlyIndex, "idx_pending_items_status", "status, last_activity_at"},
                                    {kUpgradeOnlyIndex, "idx_pending_items_run", "pipeline_run_id"},
                                });
    return table;
}
VLX_GENERATED_RECORD_CODEC(PipelinePendingItems, PipelinePendingItem, VLX_PIPELINE_PENDING_ITEMS_COLUMNS)

namespace {

// A missing member gives no time without trying to parse anything, so optional times need no check
// at the call.
std::optional<QDateTime> timeMember(const Json& object, const char* key) {
    const auto text = jsonTextMember(object, key);
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

}  // namespace

// A step with only its two required members, say kind "rename" and status "running", becomes
// [{"kind":"rename","status":"running"}]. Leaving out unset members lets readStepStatuses restore
// them as unset instead of as empty texts.
QString stepStatusesJson(const std::vector<PipelineStepStatus>& steps) {
    Json array = Json::array();
    for (const PipelineStepStatus& step : steps) {
        Json object = Json::object();
        object["kind"] = step.kind.toStdString();
        object["status"] = step.status.toStdString();
        if (step.startedAt) object["startedAt"] = isoDateTimeText(step.startedAt->toUTC()).toStdString();
        if (step.finishedAt) object["finishedAt"] = isoDateTimeText(step.finishedAt->toUTC()).toStdString();
        if (step.error) object["error"] = step.error->toStdString();
        if (step.newPath) object["newPath"] = step.newPath->toStdString();
        if (step.note) object["note"] = step.note->toStdString();
        if (step.waitingFor) object["waitingFor"] = step.waitingFor->toStdString();
        if (!step.fallbackSteps.empty()) object["fallbackSteps"] = step.fallbackSteps;
        array.push_back(std::move(object));
    }
    return QString::fromStdString(array.dump());
}

std::vector<PipelineStepStatus> readStepStatuses(const QString& json) {
    std::vector<PipelineStepStatus> steps;
    // The last argument turns parse exceptions off: malformed text comes back as a discarded
    // value, which the next line turns into an empty list.
    const Json array = Json::parse(json.toStdString(), nullptr, false);
    if (array.is_discarded() || !array.is_array()) return steps;
    for (const Json& object : array) {
        if (!object.is_object()) continue;
        const auto kind = jsonTextMember(object, "kind");
        const auto status = jsonTextMember(object, "status");
        // A skipped entry leaves no gap, so the result can be shorter than the stored array.
        if (!kind || !status) continue;
        PipelineStepStatus step;
        step.kind = *kind;
        step.status = *status;
        step.startedAt = timeMember(object, "startedAt");
        step.finishedAt = timeMember(object, "finishedAt");
        step.error = jsonTextMember(object, "error");
        step.newPath = jsonTextMember(object, "newPath");
        step.note = jsonTextMember(object, "note");
        step.waitingFor = jsonTextMember(object, "waitingFor");
        if (const auto fallbacks = object.find("fallbackSteps"); fallbacks != object.end() && fallbacks->is_array()) {
            for (const Json& index : *fallbacks) {
                // Other entries are passed over one by one: [1, -2, "x", 2.5] leaves just 1.
                if (index.is_number_integer() && index.get<qint64>() >= 0)
                    step.fallbackSteps.push_back(index.get<int>());
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

DbResult<qint64> startPipelineRun(DbSession& session, const PipelineRunStart& start) {
    PipelineRunsCompanion companion;
    // An id of 7 is stored as 7, while 0, a negative id or no id becomes NULL.
    // pipelineRunsOfTemplate finds the runs of built-in templates by "template_id IS NULL", so a
    // stored 0 would be missed by both of its branches.
    companion.templateId = start.templateId && *start.templateId >= 1 ? ColumnValue<qint64>(*start.templateId)
                                                                      : ColumnValue<qint64>(std::nullopt);
    companion.templateNameSnapshot = start.templateName;
    companion.sourcePath = start.path;
    companion.currentPath = start.path;
    companion.status = QStringLiteral("running");
    companion.stepStatusesJson = start.stepStatusesJson;
    companion.startedAt = start.startedAt;
    companion.startedBy = start.startedBy;
    return insertCompanion<PipelineRuns>(session, companion);
}

// Assigns neither status nor times, so the run keeps the "running" that startPipelineRun gave it.
DbResult<SaveOutcome> recordPipelineRunProgress(DbSession& session, qint64 runId, const QString& currentPath,
                                                const QString& stepStatuses) {
    PipelineRunsCompanion companion;
    companion.currentPath = currentPath;
    companion.stepStatusesJson = stepStatuses;
    return updateById<PipelineRuns>(session, companion, runId);
}

// Writes end.status as given and does not look at the status the row has now; keeping a run from
// being finished twice is up to the caller.
DbResult<SaveOutcome> finishPipelineRun(DbSession& session, qint64 runId, const PipelineRunEnd& end) {
    PipelineRunsCompanion companion;
    companion.currentPath = end.currentPath;
    companion.status = end.status;
    companion.stepStatusesJson = end.stepStatusesJson;
    companion.failedStepIndex = end.failedStepIndex;
    companion.errorMessage = end.errorMessage;
    companion.finishedAt = end.finishedAt;
    return updateById<PipelineRuns>(session, companion, runId);
}

DbResult<std::optional<PipelineRun>> pipelineRunById(DbSession& session, qint64 runId) {
    return selectById<PipelineRuns>(session, runId);
}

// Queries the paths in chunks and merges the rows, since one statement can bind only so many
// values. An empty path list runs no statement and yields no runs. If one chunk fails, its error
// is returned and the rows of earlier chunks are dropped.
DbResult<std::vector<PipelineRun>> pipelineRunsOfTemplate(DbSession& session, qint64 templateId,
                                                          const QString& templateName, const QStringList& paths) {
    // Few enough bound values per statement for any SQLite build.
    constexpr qsizetype kPathsPerStatement = 200;
    std::vector<PipelineRun> runs;
    // 450 paths make three statements, for 200, 200 and 50 paths. A full chunk binds 401 values:
    // each path twice, plus the template id or name.
    for (qsizetype start = 0; start < paths.size(); start += kPathsPerStatement) {
        const QStringList chunk = paths.mid(start, kPathsPerStatement);
        QByteArray marks;
        for (qsizetype i = 0; i < chunk.size(); ++i) marks += i == 0 ? "?" : ",?";
        // The two IN lists share one pair of parentheses because AND binds tighter than OR;
        // without it, a run of another template would match on its current_path alone.
        QByteArray where = "WHERE ";
        SqlParams params;
        if (templateId >= 1) {
            where += "template_id = ?";
            params.push_back(templateId);
        } else {
            where += "template_id IS NULL AND template_name_snapshot = ?";
            params.push_back(templateName);
        }
        where += " AND (source_path IN (" + marks + ") OR current_path IN (" + marks + "))";
        // The marks are filled by position: the template value first, then the whole chunk for
        // source_path, then the whole chunk again for current_path.
        for (int twice = 0; twice < 2; ++twice) {
            for (const QString& path : chunk) params.push_back(path);
        }
        auto rows = selectWhere<PipelineRuns>(session, where, params);
        if (!rows) return tl::make_unexpected(rows.error());
        std::move(rows->begin(), rows->end(), std::back_inserter(runs));
    }
    // A run whose source path is in one chunk and whose current path is in another is read twice.
    // Sorting by id puts such copies side by side, which std::unique needs as it removes only
    // adjacent duplicates, and also gives the promised order.
    std::sort(runs.begin(), runs.end(), [](const PipelineRun& a, const PipelineRun& b) { return a.id < b.id; });
    runs.erase(
        std::unique(runs.begin(), runs.end(), [](const PipelineRun& a, const PipelineRun& b) { return a.id == b.id; }),
        runs.end());
    return runs;
}

DbResult<std::optional<PipelinePendingItem>> pendingItemById(DbSession& session, qint64 id) {
    return selectById<PipelinePendingItems>(session, id);
}

DbResult<bool> resolvePendingItemForRetention(DbSession& session, qint64 id, const QDateTime& now) {
    PipelinePendingItemsCompanion companion;
    companion.status = QStringLiteral("cancelled");
    companion.lastActivityAt = now;
    companion.resolvedAt = now;
    companion.resolutionJson = QStringLiteral(R"({"decision":"reject","cancelReason":"retention_sweep"})");
    // The "waiting" test is part of the UPDATE itself, so no decision made between a read and a
    // write can be overwritten.
    auto changed = updateRows(session, PipelinePendingItems::definition(), PipelinePendingItems::cells(companion),
                              "id = ? AND status = 'waiting'", {id});
    if (!changed) return tl::make_unexpected(changed.error());
    // No changed row is a normal result, not an error: the id is unknown or the item is no longer
    // waiting, as on a second call for the same item.
    return *changed > 0;
}

}  // namespace vlx
