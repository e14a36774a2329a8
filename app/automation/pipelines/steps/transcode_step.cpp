/*
 * Checks a transcode step's settings, turns them into one queue request and blocks until that job
 * ends. The checks come first and return early with a message for the user, so a step with bad
 * settings queues nothing and leaves the original alone. After them the profile is loaded, the
 * request goes through the port, and the job's end phase is mapped to the step's result. A cancel
 * can come at any point, so the token is asked before the queue is involved and again when
 * queueing fails.
 */
#include "app/automation/pipelines/steps/transcode_step.h"

#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/automation/pipelines/steps/transcode_job_port.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/trash/originals/original_handling.h"

namespace vlx {
namespace {

const QString kMissingProfile = QStringLiteral(
    "Transcode step is missing its compute profile. Open the pipeline, edit this step, and pick a transcode "
    "profile from the dropdown. Save the pipeline and run again.");

// The sign of the id picks the source: negative ids are built-in profiles and need no database
// read, while zero and above are custom rows. The outer result tells whether the read worked, the
// inner one whether the row exists, so the two failures get different messages.
Result<TranscodeProfile> profileOf(LibraryDatabase& database, qint64 id) {
    if (id < 0) {
        if (auto builtIn = builtInProfileById(id)) return *builtIn;
        return tl::make_unexpected(QStringLiteral("Unknown built-in transcode profile id %1").arg(id));
    }
    auto row = database.run([id](DbSession& session) { return transcodeProfileById(session, id); });
    if (!row) return tl::make_unexpected(row.error().message);
    if (!*row) return tl::make_unexpected(QStringLiteral("Custom transcode profile %1 was not found in the database").arg(id));
    return profileFromRow(**row);
}

}  // namespace

// Repeats the two cheapest checks of run and must stay in line with them. It does not look at
// whether the source exists or the other settings are valid, so a step can take a slot and still
// fail in run.
bool TranscodeStepAdapter::needsLane(const PipelineStepInput& input) const {
    if (!settingWholeNumber(input.step.settings, "profileId")) return false;
    return !(settingFlagOn(input.step.settings, "skipIfNotVideo") && !isSafeVideoPath(input.currentPath));
}

PipelineStepResult TranscodeStepAdapter::run(const PipelineStepInput& input) {
    const Json& settings = input.step.settings;
    const auto profileId = settingWholeNumber(settings, "profileId");
    if (!profileId) return PipelineStepResult::failed(kMissingProfile);
    if (auto skipped = videoCheck(input, QStringLiteral("transcode"))) return *skipped;
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    // An unknown choice fails here instead of falling back to a default, since the default mode
    // replaces the original.
    const auto choice = transcodeOriginalAfter(settings);
    if (!choice) {
        return PipelineStepResult::failed(
            QStringLiteral("This transcode step has an unknown \"After transcoding\" choice (\"%1\"). Open the "
                           "pipeline, edit this step, and pick what happens to the original file.")
                .arg(settingText(settings, "originalAfter", false).value_or(QString())));
    }
    // "originalAfter" wins over "outputMode", which is read only when the former is absent. So
    // "originalAfter" = "version" gives spawnVersion whatever "outputMode" says, "outputMode" =
    // "spawnVersion" alone does too, and with neither set the original is replaced. A misspelt
    // "outputMode" fails for the same reason as an unknown choice.
    TranscodeOutputMode mode = TranscodeOutputMode::replaceOriginal;
    if (settingText(settings, "originalAfter", false)) {
        if (*choice == QLatin1StringView("version")) mode = TranscodeOutputMode::spawnVersion;
    } else if (const auto stated = settingText(settings, "outputMode", false)) {
        if (*stated == QLatin1StringView("spawnVersion")) mode = TranscodeOutputMode::spawnVersion;
        else if (*stated != QLatin1StringView("replaceOriginal"))
            return PipelineStepResult::failed(
                QStringLiteral("Unknown outputMode \"%1\" — expected \"replaceOriginal\" or \"spawnVersion\"").arg(*stated));
    }
    const auto versionTag = settingText(settings, "versionTag", false);
    if (mode == TranscodeOutputMode::spawnVersion && !versionTag) {
        return PipelineStepResult::failed(QStringLiteral(
            "This transcode step keeps the original as a second version but has no version tag (e.g. \"1080p\", "
            "\"Direct Play\"). Open the pipeline, edit this step, and fill in the Version tag, or pick another "
            "\"After transcoding\" choice."));
    }
    OriginalHandlingChoice handling;
    // Only a replaced original has to go somewhere; for a second version the handling keeps its
    // default value.
    if (mode == TranscodeOutputMode::replaceOriginal) {
        const auto parsed = parseOriginalHandling(settings);
        if (!parsed)
            return PipelineStepResult::failed(QStringLiteral(
                "This transcode step is set to move the original but names no place to move it. Open the "
                "pipeline, edit this step, and pick a storage tier, a remote storage or a folder."));
        handling = *parsed;
    }
    if (input.cancelled()) return PipelineStepResult::cancelled();

    const auto profile = profileOf(database_, *profileId);
    if (!profile) return PipelineStepResult::failed(QStringLiteral("Could not enqueue transcode: ") + profile.error());
    TranscodeEnqueueRequest request;
    request.inputPath = input.currentPath;
    request.outputMode = mode;
    request.profile = *profile;
    request.versionTag = versionTag;
    request.originalHandling = handling;
    request.audioPreset = settingText(settings, "audioPresetId");
    const auto jobId = port_.enqueue(request, *input.cancel, kEnqueueLimit);
    if (!jobId) {
        // A cancelled wait also comes back as an error text, so the token is asked to tell a stop
        // by the user from a real failure.
        if (input.cancelled()) return PipelineStepResult::cancelled();
        return PipelineStepResult::failed(QStringLiteral("Could not enqueue transcode: ") + jobId.error());
    }

    const TranscodeRunStatus ended = port_.waitForEnd(*jobId, *input.cancel);
    switch (ended.phase) {
        case TranscodeRunPhase::completed:
            break;
        case TranscodeRunPhase::failed:
            return PipelineStepResult::failed(
                ended.message.value_or(QStringLiteral("Transcode failed without an error message")));
        // Any phase other than completed or failed counts as a stop, not as an error.
        default:
            return PipelineStepResult::cancelled();
    }
    // Without an output path there is no new file to link, yet the step still succeeds. The tags
    // repeat what the settings say; they are not read from the finished file.
    if (ended.outputPath && recordRelation_) {
        MediaRelationVariantTags tags;
        tags.resolution = settingText(settings, "resolution", false);
        tags.codec = settingText(settings, "codec", false);
        tags.profileId = profileId;
        recordRelation_(input.currentPath, *ended.outputPath, QStringLiteral("transcode_of"), tags, input.runId);
    }
    return PipelineStepResult::succeeded(ended.outputPath);
}

}  // namespace vlx
