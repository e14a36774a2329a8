/*
 * Renames a file by the rules of a stored profile. The step's settings give the profile id, the
 * database gives the profile, and the name its rules produce goes to renameForPipeline, which does
 * all the work on disk. Every return before that call leaves the file untouched.
 */
#include "app/automation/pipelines/steps/regex_rename_step.h"

#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/db/library_database.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/engine/profile_naming.h"

#include <QFileInfo>

namespace vlx {

PipelineStepResult RegexRenameStepAdapter::run(const PipelineStepInput& input) {
    const auto profileId = settingWholeNumber(input.step.settings, "renameProfileId");
    if (!profileId)
        return PipelineStepResult::failed(QStringLiteral(
            "Regex Rename step is missing its rename profile. Open the pipeline, edit this step, and pick a "
            "rename profile from the dropdown. Save the pipeline and run again."));
    auto profile = database_.run([&](DbSession& session) { return renameProfileById(session, *profileId); });
    // A failed read is thrown, not answered as Failed; the inner optional below tells a deleted
    // profile from a broken read.
    if (!profile) throw std::runtime_error(profile.error().message.toStdString());
    if (!*profile)
        return PipelineStepResult::failed(QStringLiteral("Rename profile %1 was not found (deleted?)").arg(*profileId));
    // Checked before the rules run, since they are given the file's modification time.
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    const QFileInfo current(input.currentPath);
    const QString newName =
        applyRenameProfileRules(**profile, current.fileName(), 1, input.currentPath, current.lastModified());
    // Caught here so the reason speaks of the profile; renameForPipeline would blame the
    // enrichment.
    if (newName == current.fileName()) return PipelineStepResult::skipped(QStringLiteral("Profile produced the same filename"));
    return renameForPipeline(database_, input.currentPath, newName, false);
}

}  // namespace vlx
