#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"
#include "app/db/tables/pipeline_trigger_config.h"
#include "app/db/tables/restored_ids.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The user's saved pipeline templates. Built-in templates (and the one-step
// templates made from rename profiles) have negative ids and are never rows.
// clang-format off
#define VLX_PIPELINE_TEMPLATES_COLUMNS(COL) \
    COL(id,          "id",          Integer,  NotNull,  AutoId,             0,                    NoExtra) \
    COL(name,        "name",        Text,     NotNull,  NoDefault,          {},                   NoExtra) \
    COL(description, "description", Text,     NotNull,  DefaultText(""),    {},                   NoExtra) \
    COL(stepsJson,   "steps_json",  Text,     NotNull,  DefaultText("[]"),  QStringLiteral("[]"), NoExtra) \
    COL(isBuiltIn,   "is_built_in", Boolean,  NotNull,  DefaultBool(false), false,                NoExtra) \
    COL(createdAt,   "created_at",  DateTime, Nullable, NoDefault,          {},                   NoExtra) \
    COL(updatedAt,   "updated_at",  DateTime, Nullable, NoDefault,          {},                   NoExtra)

// The triggers that start a stored template without the user.
#define VLX_PIPELINE_TRIGGERS_COLUMNS(COL) \
    COL(id,          "id",            Integer,  NotNull,  AutoId,            0,                    NoExtra) \
    COL(templateId,  "template_id",   Integer,  NotNull,  NoDefault,         0,                    NoExtra) \
    COL(kind,        "kind",          Text,     NotNull,  NoDefault,         {},                   NoExtra) \
    COL(enabled,     "enabled",       Boolean,  NotNull,  DefaultBool(true), true,                 NoExtra) \
    COL(configJson,  "config_json",   Text,     NotNull,  DefaultText("{}"), QStringLiteral("{}"), NoExtra) \
    COL(createdAt,   "created_at",    DateTime, NotNull,  NoDefault,         {},                   NoExtra) \
    COL(lastFiredAt, "last_fired_at", DateTime, Nullable, NoDefault,         {},                   NoExtra) \
    COL(lastResult,  "last_result",   Text,     Nullable, NoDefault,         {},                   NoExtra)
// clang-format on

struct PipelineTemplate {
    VLX_ROW_FIELDS(VLX_PIPELINE_TEMPLATES_COLUMNS)
    // The template's triggers; never stored through this table, so a
    // template read from it has none.
    std::vector<PipelineTrigger> triggers;
};
struct PipelineTemplatesCompanion {
    VLX_COMPANION_FIELDS(VLX_PIPELINE_TEMPLATES_COLUMNS)
};
// Its asCompanion always writes `is_built_in` as false: no stored row is a built-in.
VLX_TABLE_CLASS(PipelineTemplates, PipelineTemplate, PipelineTemplatesCompanion)

struct PipelineTriggerRow {
    VLX_ROW_FIELDS(VLX_PIPELINE_TRIGGERS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(PipelineTriggerRow)
};
struct PipelineTriggersCompanion {
    VLX_COMPANION_FIELDS(VLX_PIPELINE_TRIGGERS_COLUMNS)
};
VLX_TABLE_CLASS(PipelineTriggers, PipelineTriggerRow, PipelineTriggersCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(PipelineTriggerRow)

// The most triggers one template may have.
inline constexpr int kMaxTriggersPerTemplate = 8;

// Stores a template: refused for an id below 0; an update by id (Missing when
// that row is gone) or an insert for id 0. `name`, `description`,
// `stepsJson` are written, `is_built_in` as false, `created_at` as the
// template's or `now`, `updated_at` as `now`; the record takes the stored id,
// times and flag.
DbResult<SaveOutcome> savePipelineTemplate(DbSession& session, PipelineTemplate& pipeline, const QDateTime& now);
DbResult<std::optional<PipelineTemplate>> pipelineTemplateById(DbSession& session, qint64 id);
// Every stored template, in id order.
DbResult<std::vector<PipelineTemplate>> allPipelineTemplates(DbSession& session);
// Deletes a template and its triggers in one transaction; false (nothing
// deleted) for an id below 0 or a template that is gone.
DbResult<bool> deletePipelineTemplate(DbSession& session, qint64 id);

// Inserts a new trigger with every field of `trigger` but its id; refused
// with "A pipeline can have at most 8 triggers." when its template already
// has 8. Yields the new id.
DbResult<qint64> insertPipelineTrigger(DbSession& session, const PipelineTrigger& trigger);
// The save of an existing trigger: `enabled` and `config_json` only.
DbResult<SaveOutcome> updatePipelineTrigger(DbSession& session, const PipelineTrigger& trigger);
// Switches a trigger; switching it on also sets `last_fired_at` to `now`.
DbResult<SaveOutcome> setPipelineTriggerEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now);
DbResult<SaveOutcome> recordTriggerResult(DbSession& session, qint64 id, const QDateTime& firedAt,
                                          const QString& result);
DbResult<int> deletePipelineTrigger(DbSession& session, qint64 id);
DbResult<int> deleteTemplateTriggers(DbSession& session, qint64 templateId);
// The rows of all triggers, in id order.
DbResult<std::vector<PipelineTriggerRow>> pipelineTriggerRows(DbSession& session);
// Every trigger whose row reads as one, in id order.
DbResult<std::vector<PipelineTrigger>> listPipelineTriggers(DbSession& session);

// The steps text with every reference to a restored profile pointed at its
// new row: a "regex_rename" step's "renameProfileId" through the restored
// rename profiles (removed when its profile was not restored, so the step asks
// for a profile instead of running another one), and a "transcode" step's
// positive "profileId" through the restored transcode profiles. Text that is
// not a JSON array stays as it is.
QString remapStepProfiles(const QString& stepsJson, const RestoredIds& restored);

// The entry of the library export list "pipelineTemplates": "id",
// "createdAt", "updatedAt" (ISO-8601 texts or null) and "template", the
// template document `exportPipelineTemplate` writes.
nlohmann::ordered_json pipelineTemplateExportJson(const PipelineTemplate& pipeline,
                                                  const nlohmann::ordered_json& templateDocument);

// Reads a template document back into a template, or nothing when the
// document cannot be read (`importPipelineTemplate`).
using PipelineTemplateReader = std::function<std::optional<PipelineTemplate>(const nlohmann::ordered_json&)>;

// Restores the list "pipelineTemplates": from a document of version 4 on,
// every stored template is deleted first. Entries with an id come first; an
// entry whose template cannot be read is logged as "Restore: a pipeline in
// the backup could not be read" and skipped. A template keeps its exported id
// when no earlier entry and no stored row has it; `restored.pipelineTemplates`
// records where each exported id went. Steps are stored with their profile
// references remapped (restore the rename and transcode profiles first);
// times come from the entry when they parse, else `now`. Triggers are not
// written. Yields the number stored.
DbResult<int> restorePipelineTemplates(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                       const PipelineTemplateReader& read, const QDateTime& now, RestoredIds& restored);

}  // namespace vlx
