/*
 * Finds, lists, saves and deletes pipeline templates, with the sign of the id deciding where one
 * lives. Ids from 0 up are looked up as database rows, while negative ones are built on demand
 * from the catalogue or a rename profile, with the overrides in the settings laid on top. The
 * store holds no list of its own, so a call works from the database and settings as they then
 * stand. In a lookup, a template that does not exist is a successful but empty result, and an
 * error means that the database failed.
 */
#include "app/automation/pipelines/pipeline_template_store.h"

#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/routines/profile_as_template.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
namespace {

std::optional<PipelineTemplate> catalogueTemplate(qint64 id, const SettingsStore& settings) {
    for (const PipelineTemplate& pipeline : builtInPipelineTemplates()) {
        if (pipeline.id == id) return applyBuiltinOverrides(pipeline, settings);
    }
    return std::nullopt;
}

// Applied after the overrides, so the transcode steps end up enabled even where an override had
// switched them off. The change is made to a copy and is not stored.
PipelineTemplate withTranscodeSwitchedOn(PipelineTemplate pipeline) {
    std::vector<PipelineStep> steps = decodePipelineSteps(pipeline.stepsJson);
    for (PipelineStep& step : steps) {
        if (step.kind == QLatin1StringView("transcode")) {
            PipelineStepChanges switchOn;
            switchOn.enabled = true;
            step = copyPipelineStep(step, switchOn);
        }
    }
    setTemplateSteps(pipeline, steps);
    return pipeline;
}

}  // namespace

PipelineTemplateStore::PipelineTemplateStore(LibraryDatabase& database, SettingsStore& settings)
    : database_(database), settings_(settings) {}

DbResult<std::optional<PipelineTemplate>> PipelineTemplateStore::getPipelineTemplate(qint64 id) const {
    if (id >= 0) return database_.run([id](DbSession& session) { return pipelineTemplateById(session, id); });
    // The two retired ids are tested before the range check and the catalogue search, so they lead
    // to their replacements whatever those would find.
    if (id == kRetiredTranscodeTemplateId) {
        auto movie = catalogueTemplate(-1, settings_);
        if (!movie) return std::optional<PipelineTemplate>{};
        return std::optional<PipelineTemplate>{withTranscodeSwitchedOn(std::move(*movie))};
    }
    if (id == kRetiredRegexTemplateId) return catalogueTemplate(-101, settings_);
    if (id <= kProfileTemplateIdBase) {
        // Profile ids count downwards from the base: the id five below it gives profile 5.
        const qint64 profileId = -id + kProfileTemplateIdBase;
        auto profile = database_.run([profileId](DbSession& session) { return renameProfileById(session, profileId); });
        if (!profile) return tl::make_unexpected(profile.error());
        if (!*profile) return std::optional<PipelineTemplate>{};
        return std::optional<PipelineTemplate>{applyBuiltinOverrides(profileAsTemplate(**profile), settings_)};
    }
    return catalogueTemplate(id, settings_);
}

DbResult<PipelineTemplate> PipelineTemplateStore::savePipelineTemplate(const PipelineTemplate& pipeline,
                                                                       const QDateTime& now) const {
    if (pipeline.id < 0)
        return dbFailure(DbError::Kind::RefusedWrite,
                         QStringLiteral("Cannot persist a built-in pipeline template (id < 0)"));
    // The argument is const, so the table function works on this copy, and the copy's id is the
    // one read back below.
    PipelineTemplate saving = pipeline;
    auto saved = database_.run([&](DbSession& session) -> DbResult<std::optional<PipelineTemplate>> {
        auto outcome = vlx::savePipelineTemplate(session, saving, now);
        if (!outcome) return tl::make_unexpected(outcome.error());
        // A row that has vanished is turned into an error here, so the caller does not take an
        // update that reached nothing for a save.
        if (outcome->kind == SaveOutcome::Kind::Missing)
            return dbFailure(DbError::Kind::Failed, QStringLiteral("The pipeline template is no longer stored."));
        return pipelineTemplateById(session, saving.id);
    });
    if (!saved) return tl::make_unexpected(saved.error());
    if (!*saved) return dbFailure(DbError::Kind::Failed, QStringLiteral("The pipeline template is no longer stored."));
    return std::move(**saved);
}

DbResult<bool> PipelineTemplateStore::deletePipelineTemplate(qint64 id) const {
    // A built-in id is an ordinary false, not an error, and the database is not touched.
    if (id < 0) return false;
    return database_.run([id](DbSession& session) { return vlx::deletePipelineTemplate(session, id); });
}

DbResult<std::vector<PipelineTemplate>> PipelineTemplateStore::listTemplates() const {
    // Both tables are read in one database call, and if either fails the whole list fails rather
    // than coming back short.
    auto rows = database_.run([](DbSession& session) -> DbResult<std::pair<std::vector<PipelineTemplate>,
                                                                           std::vector<RenameProfile>>> {
        auto saved = allPipelineTemplates(session);
        if (!saved) return tl::make_unexpected(saved.error());
        auto profiles = allRenameProfiles(session);
        if (!profiles) return tl::make_unexpected(profiles.error());
        return std::pair{std::move(*saved), std::move(*profiles)};
    });
    if (!rows) return tl::make_unexpected(rows.error());
    auto& [saved, profiles] = *rows;
    std::stable_sort(saved.begin(), saved.end(), [](const PipelineTemplate& a, const PipelineTemplate& b) {
        // A missing time becomes an invalid QDateTime, which Qt orders before every valid one, so
        // such rows come last. With equal times the higher id wins: 9 is listed before 4.
        const QDateTime left = a.updatedAt.value_or(QDateTime());
        const QDateTime right = b.updatedAt.value_or(QDateTime());
        if (left != right) return left > right;
        return a.id > b.id;
    });
    std::vector<PipelineTemplate> list = builtInTemplatesWithOverrides(settings_);
    list.insert(list.end(), saved.begin(), saved.end());
    for (const RenameProfile& profile : profiles)
        list.push_back(applyBuiltinOverrides(profileAsTemplate(profile), settings_));
    return list;
}

bool templateListFollows(const QStringList& tables) {
    return tables.contains(QStringLiteral("pipeline_templates")) || tables.contains(QStringLiteral("rename_profiles"));
}

std::optional<qint64> builtInTemplateNamed(const PipelineTemplateStore& store, const QString& name) {
    const auto listed = store.listTemplates();
    if (!listed) {
        qWarning().noquote() << QStringLiteral("PipelineTemplateStore: could not list the templates: ") +
                                    listed.error().message;
        return std::nullopt;
    }
    const auto found = std::find_if(listed->begin(), listed->end(), [&name](const PipelineTemplate& pipeline) {
        // Saved templates are in the same list, so the id test keeps one of the same name from
        // matching. Names must match exactly, case included, and the catalogue is listed before
        // the profiles, so it wins a shared name.
        return pipeline.id < 1 && pipeline.name == name;
    });
    if (found == listed->end()) return std::nullopt;
    return found->id;
}

}  // namespace vlx
