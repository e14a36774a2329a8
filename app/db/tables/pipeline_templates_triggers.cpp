/*
 * Stores pipeline templates and their triggers in two tables, and carries templates through a
 * backup and its restore. Triggers point at their template by `template_id`, and the code here
 * deletes them itself when a template goes. Restoring clears old rows where the backup's version
 * calls for it, removes orphaned triggers, then reads, remaps and inserts each template. It shares
 * `RestoredIds` with the rest of the restore: the profile maps must be filled beforehand, and the
 * template map is passed on to the inserts.
 */
#include "app/db/tables/pipeline_templates_triggers.h"

#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>

namespace vlx {

using namespace vlx::col;

// The definition and the codec below expand the same column list, so a column is added in that one
// place. The static local is built on the first call and shared afterwards.
const TableDef& PipelineTemplates::definition() {
    static const TableDef table("pipeline_templates", "PipelineTemplatesCompanion",
                                {VLX_COLUMN_DEFS(VLX_PIPELINE_TEMPLATES_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_TABLE_CODEC(PipelineTemplates, VLX_PIPELINE_TEMPLATES_COLUMNS)

PipelineTemplates::Companion PipelineTemplates::asCompanion(const Row& row) {
    Companion companion;
    // Copies the listed columns first; the assignment after it then overrides the row's own
    // `isBuiltIn`, so a companion made here is marked as not built in.
    VLX_PIPELINE_TEMPLATES_COLUMNS(VLX_CODEC_TO_COMPANION)
    companion.isBuiltIn = false;
    return companion;
}

const TableDef& PipelineTriggers::definition() {
    static const TableDef table("pipeline_triggers", "PipelineTriggersCompanion",
                                {VLX_COLUMN_DEFS(VLX_PIPELINE_TRIGGERS_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_GENERATED_RECORD_CODEC(PipelineTriggers, PipelineTriggerRow, VLX_PIPELINE_TRIGGERS_COLUMNS)

namespace {

// Handed to `session.write` beside the hand-written DELETE statements, to name the table and the
// kind of change they make.
const std::vector<TableChange> kTriggerDeletes{{QStringLiteral("pipeline_triggers"), TableChangeKind::Delete}};

}  // namespace

// The id picks the path: negative is refused, 0 inserts, and a positive id such as 12 updates row
// 12. The template's `triggers` are not written here; they have their own functions below.
DbResult<SaveOutcome> savePipelineTemplate(DbSession& session, PipelineTemplate& pipeline, const QDateTime& now) {
    if (pipeline.id < 0) {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("Cannot persist a built-in pipeline template (id < 0)"));
    }
    PipelineTemplatesCompanion companion;
    if (pipeline.id != 0) companion.id = pipeline.id;
    companion.name = pipeline.name;
    companion.description = pipeline.description;
    companion.stepsJson = pipeline.stepsJson;
    companion.isBuiltIn = false;
    // An existing creation time survives an update; a template without one gets `now`, on insert
    // and update alike.
    const QDateTime createdAt = pipeline.createdAt.value_or(now);
    companion.createdAt = createdAt;
    companion.updatedAt = now;

    SaveOutcome outcome;
    if (pipeline.id != 0) {
        auto updated = updateById<PipelineTemplates>(session, companion, pipeline.id);
        if (!updated) return updated;
        outcome = *updated;
    } else {
        auto inserted = insertCompanion<PipelineTemplates>(session, companion);
        if (!inserted) return tl::make_unexpected(inserted.error());
        outcome = SaveOutcome{*inserted, SaveOutcome::Kind::Inserted};
    }
    // The caller's object changes after a stored outcome and not before, so a failed save leaves
    // its id and times as they were.
    if (outcome.stored()) {
        pipeline.id = outcome.id;
        pipeline.isBuiltIn = false;
        pipeline.createdAt = createdAt;
        pipeline.updatedAt = now;
    }
    return outcome;
}

DbResult<std::optional<PipelineTemplate>> pipelineTemplateById(DbSession& session, qint64 id) {
    return selectById<PipelineTemplates>(session, id);
}

DbResult<std::vector<PipelineTemplate>> allPipelineTemplates(DbSession& session) {
    return selectWhere<PipelineTemplates>(session, "ORDER BY id");
}

// Negative ids are never saved, so they return false without touching the database. Both deletes
// share a transaction, so that a template doesn't vanish while its triggers stay behind.
DbResult<bool> deletePipelineTemplate(DbSession& session, qint64 id) {
    if (id < 0) return false;
    return session.transaction([&]() -> DbResult<bool> {
        auto deleted = deleteRowsByIds(session, PipelineTemplates::definition(), {id});
        if (!deleted) return tl::make_unexpected(deleted.error());
        if (auto triggers = deleteTemplateTriggers(session, id); !triggers)
            return tl::make_unexpected(triggers.error());
        // Reports on the template row alone: leftover triggers removed for an id without a
        // template still give false.
        return *deleted > 0;
    });
}

// Counting and inserting share one transaction, so the limit is checked against the rows the
// insert joins. The trigger's own `id` is ignored; the new one is returned.
DbResult<qint64> insertPipelineTrigger(DbSession& session, const PipelineTrigger& trigger) {
    return session.transaction([&]() -> DbResult<qint64> {
        auto existing =
            session.queryValue("SELECT COUNT(*) FROM pipeline_triggers WHERE template_id = ?", {trigger.templateId});
        if (!existing) return tl::make_unexpected(existing.error());
        // One below the limit still inserts, the limit itself refuses. The sentence spells out the
        // number, so it has to change together with `kMaxTriggersPerTemplate`.
        if (*existing && std::get<qint64>(**existing) >= kMaxTriggersPerTemplate) {
            return dbFailure(DbError::Kind::Failed, QStringLiteral("A pipeline can have at most 8 triggers."));
        }
        PipelineTriggersCompanion companion;
        companion.templateId = trigger.templateId;
        companion.kind = pipelineTriggerKindKey(trigger.kind);
        companion.enabled = trigger.enabled;
        companion.configJson = pipelineTriggerConfigJson(trigger);
        companion.createdAt = trigger.createdAt;
        companion.lastFiredAt = trigger.lastFiredAt;
        companion.lastResult = trigger.lastResult;
        return insertCompanion<PipelineTriggers>(session, companion);
    });
}

// Sets just the switch and the config. The template, kind, creation time and last result are left
// out of the companion, so editing a trigger can't move it to another template or change its kind.
DbResult<SaveOutcome> updatePipelineTrigger(DbSession& session, const PipelineTrigger& trigger) {
    PipelineTriggersCompanion companion;
    companion.enabled = trigger.enabled;
    companion.configJson = pipelineTriggerConfigJson(trigger);
    return updateById<PipelineTriggers>(session, companion, trigger.id);
}

DbResult<SaveOutcome> setPipelineTriggerEnabled(DbSession& session, qint64 id, bool enabled, const QDateTime& now) {
    PipelineTriggersCompanion companion;
    companion.enabled = enabled;
    // Switching on moves `lastFiredAt` to now although nothing fired, so that time is no proof of
    // a run. Switching off leaves it alone, and `updatePipelineTrigger` doesn't touch it.
    if (enabled) companion.lastFiredAt = now;
    return updateById<PipelineTriggers>(session, companion, id);
}

// Leaves `enabled` out, so recording a run doesn't undo a switch the user flipped meanwhile.
DbResult<SaveOutcome> recordTriggerResult(DbSession& session, qint64 id, const QDateTime& firedAt,
                                          const QString& result) {
    PipelineTriggersCompanion companion;
    companion.lastFiredAt = firedAt;
    companion.lastResult = result;
    return updateById<PipelineTriggers>(session, companion, id);
}

DbResult<int> deletePipelineTrigger(DbSession& session, qint64 id) {
    return deleteRowsByIds(session, PipelineTriggers::definition(), {id});
}

// Selects by `template_id`, not by the trigger's own id, hence the written-out SQL. It opens no
// transaction itself; `deletePipelineTemplate` calls it inside its own.
DbResult<int> deleteTemplateTriggers(DbSession& session, qint64 templateId) {
    return session.write("DELETE FROM pipeline_triggers WHERE template_id = ?", {templateId}, kTriggerDeletes);
}

DbResult<std::vector<PipelineTriggerRow>> pipelineTriggerRows(DbSession& session) {
    return selectWhere<PipelineTriggers>(session, "ORDER BY id");
}

// Rows that can't be turned into a trigger are skipped without an error, so this list can be
// shorter than that of `pipelineTriggerRows`.
DbResult<std::vector<PipelineTrigger>> listPipelineTriggers(DbSession& session) {
    auto rows = pipelineTriggerRows(session);
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<PipelineTrigger> triggers;
    for (const PipelineTriggerRow& row : *rows) {
        if (auto trigger = pipelineTriggerFromRow(row)) triggers.push_back(std::move(*trigger));
    }
    return triggers;
}

namespace {

// The whole-number id a step setting holds (a fraction dropped), or nothing.
std::optional<qint64> settingId(const Json& settings, const char* key) {
    return jsonWholeNumberMember(settings, key, JsonFraction::dropped);
}

// Swaps the exported profile id in a step for the restored one, and returns whether the step was
// changed. If the map leads from 5 to 9, a setting of 5 becomes 9.
bool remapStep(Json& step, const RestoredIds& restored) {
    const auto kind = step.find("kind");
    const auto settings = step.find("settings");
    if (kind == step.end() || !kind->is_string() || settings == step.end() || !settings->is_object()) return false;
    const QString kindText = QString::fromStdString(kind->get<std::string>()).trimmed();
    if (kindText == QLatin1String("regex_rename")) {
        const std::optional<qint64> exported = settingId(*settings, "renameProfileId");
        if (!exported) return false;
        // A rename profile that wasn't restored loses its setting, so the step can't pick up an
        // unrelated profile that now has the old number.
        if (const auto now = RestoredIds::lookUp(restored.renameProfiles, *exported)) {
            (*settings)["renameProfileId"] = *now;
        } else {
            settings->erase("renameProfileId");
        }
        return true;
    }
    if (kindText == QLatin1String("transcode")) {
        const std::optional<qint64> exported = settingId(*settings, "profileId");
        if (!exported || *exported < 1) return false;
        const auto now = RestoredIds::lookUp(restored.transcodeProfiles, *exported);
        if (!now) return false;
        (*settings)["profileId"] = *now;
        return true;
    }
    return false;
}

}  // namespace

// Text that is no JSON list comes back as it is, and so does a list in which nothing changed. The
// JSON is written out anew just when a step reports a change.
QString remapStepProfiles(const QString& stepsJson, const RestoredIds& restored) {
    Json steps = Json::parse(stepsJson.toStdString(), nullptr, false);
    if (steps.is_discarded() || !steps.is_array()) return stepsJson;
    bool changed = false;
    for (Json& step : steps) {
        if (step.is_object() && remapStep(step, restored)) changed = true;
    }
    return changed ? QString::fromStdString(steps.dump()) : stepsJson;
}

// Wraps the exchange document with what it doesn't carry: the id, which the restore uses to map
// old numbers to new ones, and the two row times.
nlohmann::ordered_json pipelineTemplateExportJson(const PipelineTemplate& pipeline,
                                                  const nlohmann::ordered_json& templateDocument) {
    Json json = Json::object();
    json["id"] = pipeline.id;
    json["createdAt"] = exportJsonValue(pipeline.createdAt);
    json["updatedAt"] = exportJsonValue(pipeline.updatedAt);
    json["template"] = templateDocument;
    return json;
}

// Returns how many templates were stored; unreadable entries are skipped and not counted. A
// database error ends the restore with that error.
DbResult<int> restorePipelineTemplates(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                       const PipelineTemplateReader& read, const QDateTime& now,
                                       RestoredIds& restored) {
    return session.transaction([&]() -> DbResult<int> {
        // Backups from version 4 on replace the saved templates, while older ones add to them.
        // This has to run before the orphan cleanup: once the template table is empty, that
        // cleanup removes every trigger.
        if (documentVersion >= 4) {
            if (auto cleared = deleteAllRows<PipelineTemplates>(session); !cleared) return cleared;
        }
        // Triggers of templates that are gone would start whichever restored
        // template takes their number.
        auto orphans =
            session.write("DELETE FROM pipeline_triggers WHERE template_id NOT IN (SELECT id FROM pipeline_templates)",
                          {}, kTriggerDeletes);
        if (!orphans) return orphans;
        int stored = 0;
        for (const Json* entry : objectsWithIdFirst(list)) {
            const auto document = entry->find("template");
            std::optional<PipelineTemplate> imported;
            if (document != entry->end() && document->is_object()) imported = read(*document);
            // One unreadable pipeline costs a warning, not the whole restore.
            if (!imported) {
                qWarning().noquote() << "Restore: a pipeline in the backup could not be read";
                continue;
            }
            const ExportReader fields(*entry, QStringLiteral("pipeline template"));
            PipelineTemplate pipeline = std::move(*imported);
            // Must come before the insert, while the steps still hold the backup's profile
            // numbers.
            pipeline.stepsJson = remapStepProfiles(pipeline.stepsJson, restored);
            // The entry's own times replace those the reader set, since `importPipelineTemplate`
            // stamps the moment of import. A time that can't be read falls back to `now`.
            pipeline.createdAt = fields.lenientDate("createdAt").value_or(now);
            pipeline.updatedAt = fields.lenientDate("updatedAt").value_or(now);
            auto inserted = insertRestoredRow<PipelineTemplates>(session, pipeline, exportedId(*entry),
                                                                 RestoredId::KeepWhenFree, restored.pipelineTemplates);
            if (!inserted) return tl::make_unexpected(inserted.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
