/*
 * Runs the lookup and rename steps of a pipeline on one file. Both take the newest stored item for
 * the path and let a name already approved on it win before they call the enrichment. Lookup then
 * stores the enriched item, while rename goes on to change the file on disk or to save the item
 * for a person to decide. Database errors leave as exceptions; enrichment errors become failed
 * results. Cancellation is checked right after the enrichment, before either step saves or
 * renames.
 */
#include "app/automation/pipelines/steps/lookup_rename_steps.h"

#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/yard/auto_accept.h"
#include "app/yard/follow/item_status_save.h"
#include "app/yard/media_item_status.h"

#include <QFileInfo>

namespace vlx {
namespace {

// All three parts are needed: an item, status Ready and a non-empty name. Recordings named by the
// enrichment are saved as Ready too, so they also pass here on a later run.
bool approved(const std::optional<MediaItem>& item) {
    return item && item->status == YardStatus::Ready && item->newName && !item->newName->isEmpty();
}

bool isRecording(const MediaItem& item) {
    return item.type == YardItemType::Photo || item.type == YardItemType::HomeVideo;
}

QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

PipelineStepResult LookupStepAdapter::run(const PipelineStepInput& input) {
    if (auto skipped = videoCheck(input, QStringLiteral("lookup"))) return *skipped;
    // Comes before the enrichment call, so a recording that gets this far ends as skipped and no
    // item is written for it.
    if (homeMediaKind(input.currentPath))
        return PipelineStepResult::skipped(
            QStringLiteral("Phone and camera recordings are named from the file and not looked up online."));
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    auto existing = latestPipelineItem(database_, input.currentPath);
    if (!existing) throw std::runtime_error(existing.error().message.toStdString());
    if (approved(*existing))
        return PipelineStepResult::skipped(QStringLiteral("Using the name you approved in the Smart tab"));
    const QString preset = settingText(input.step.settings, "namingPresetId").value_or(QStringLiteral("plex_standard"));
    // The empty third value forces no type, so a stored match of either kind can be reused.
    auto item = enrich_({input.currentPath, preset, std::nullopt});
    if (!item) return PipelineStepResult::failed(QStringLiteral("Lookup enrichment threw: ") + item.error().message);
    if (input.cancelled()) return PipelineStepResult::cancelled();
    // Returns before the save below. With the flag on, the Unknown item is stored like any other.
    if (item->type == YardItemType::Unknown && !settingFlagOn(input.step.settings, "fallbackToFilename"))
        return PipelineStepResult::failed(
            QStringLiteral("Lookup could not classify \"%1\" and fallbackToFilename is disabled")
                .arg(QFileInfo(input.currentPath).fileName()));
    // A reused match gets its new name only in memory, so without this save the name built from
    // the step's preset would be lost. The status is passed on as the enrichment set it.
    if (auto stored = saveItemWithStatus(database_, *item, item->status.value()); !stored)
        throw std::runtime_error(stored.error().message.toStdString());
    return PipelineStepResult::succeeded();
}

// Saves first and reports second: if the save fails this throws, so a review result is not
// returned for an item that was never stored.
PipelineStepResult RenameStepAdapter::routeToYard(MediaItem item, YardStatus status, const QString& reason) {
    if (auto stored = saveItemWithStatus(database_, item, status); !stored)
        throw std::runtime_error(stored.error().message.toStdString());
    return PipelineStepResult::review(reason);
}

PipelineStepResult RenameStepAdapter::run(const PipelineStepInput& input) {
    const Json& settings = input.step.settings;
    // The step's own setting wins over the callback, but the callback runs either way because it
    // is an argument of value_or. An id that no preset has is named as Plex Standard by the
    // enrichment.
    const QString preset =
        settingText(settings, "namingPresetId").value_or(namingPreset_ ? namingPreset_() : QString());
    const auto policyObject = settings.find("autoAccept");
    const AutoAcceptPolicy policy =
        autoAcceptPolicyFrom(policyObject != settings.end() ? *policyObject : Json::object());
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    auto existing = latestPipelineItem(database_, input.currentPath);
    if (!existing) throw std::runtime_error(existing.error().message.toStdString());
    // An approved name skips both the enrichment and the auto-accept policy. The item may be a
    // recording, hence the last argument.
    if (approved(*existing))
        return renameForPipeline(database_, input.currentPath, *(*existing)->newName, isRecording(**existing));

    // A type required by the policy is forced on the enrichment: a stored match of another type is
    // then not reused.
    auto item = enrich_({input.currentPath, preset, policy.requireType});
    if (!item && item.error().kind == PipelineEnrichmentError::Kind::chosenNamesUnreadable) {
        return PipelineStepResult::failed(QStringLiteral(
            "VLX could not read the names you chose for shows and films, so this file was not renamed: it would have "
            "used the service's names instead. Run it again; if it keeps happening, restart VLX."));
    }
    if (!item) return PipelineStepResult::failed(QStringLiteral("Enrichment threw: ") + item.error().message);
    if (input.cancelled()) return PipelineStepResult::cancelled();
    const QString currentName = QFileInfo(input.currentPath).fileName();
    // Recordings bypass the policy. The enrichment clears the new name both when no date could be
    // read and when the file already has the right name, so both cases end in the skip.
    if (isRecording(*item)) {
        if (item->newName && !item->newName->isEmpty() && *item->newName != currentName)
            return renameForPipeline(database_, input.currentPath, *item->newName, true);
        return PipelineStepResult::skipped(QStringLiteral(
            "Nothing to rename: the file is already named by when it was taken, or that date could not be read."));
    }
    const double confidence = estimateItemConfidence(*item);
    const int candidates = candidateCount(item->candidatesJson);
    switch (decideAutoAccept(*item, policy, confidence)) {
        case AutoAcceptDecision::Accept:
            return renameForPipeline(database_, input.currentPath, item->newName.value_or(QString()), false);
        case AutoAcceptDecision::Skip:
            return PipelineStepResult::skipped(autoAcceptSkipReason(*item, candidates, confidence));
        case AutoAcceptDecision::Fail:
            // An Unknown type gets its own message, naming the file by the item or, when that is
            // empty, by its path.
            if (item->type == YardItemType::Unknown) {
                const QString name =
                    item->fileName.isEmpty() ? QFileInfo(item->originalPath).fileName() : item->fileName;
                return PipelineStepResult::failed(QStringLiteral("Could not classify \"%1\" as TV or Movie").arg(name));
            }
            // With confidence 0.5 and one candidate this reads "confidence 0.50, 1 candidate";
            // with none or several the "s" is added.
            return PipelineStepResult::failed(QStringLiteral("Rename failed: confidence %1, %2 candidate%3 (%4)")
                                                  .arg(twoDecimals(confidence))
                                                  .arg(candidates)
                                                  .arg(candidates == 1 ? QString() : QStringLiteral("s"))
                                                  .arg(item->status.text()));
        case AutoAcceptDecision::Review:
            // The note is built from values read before the switch, so it does not depend on the
            // item being moved away here.
            return routeToYard(std::move(*item), YardStatus::Pending, autoAcceptReviewNote(candidates, confidence));
        case AutoAcceptDecision::Manual:
            return routeToYard(std::move(*item), YardStatus::Unsure,
                               QStringLiteral("Routed to Switching Yard for manual type selection"));
    }
    // Reached only if the decision is none of the cases above, as each of those returns.
    return PipelineStepResult::failed(QStringLiteral("Rename step reached no decision"));
}

}  // namespace vlx
