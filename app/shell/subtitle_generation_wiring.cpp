#include "app/shell/subtitle_generation_wiring.h"

#include "app/automation/rules/automation_rules_engine.h"
#include "app/core/core_provider.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/speech/installed_models.h"

#include <QFileInfo>

namespace vlx {
namespace {

// "Approved" when a rule's "auto_approve" action answered yes.
GeneratedReviewStatus rulesReviewStatus(std::shared_ptr<LibraryDatabase> database) {
    auto rules = std::make_shared<AutomationRulesEngine>(std::move(database));
    return [rules](const QString& languageLabel, const QString& videoPath) {
        const RuleFacts facts{{"track.language", Json(languageLabel.toStdString())},
                              {"track.source", Json("ai_generated")},
                              {"track.video_path", Json(videoPath.toStdString())}};
        const auto results = rules->fireAutomationEvent(QStringLiteral("subtitle.generation.completed"), facts);
        if (!results) return QStringLiteral("Pending");
        for (const RuleActionResult& result : *results)
            if (result.ok && result.type == QLatin1String("auto_approve")) return QStringLiteral("Approved");
        return QStringLiteral("Pending");
    };
}

Result<QString> installedModelPath(const ModelProfile& profile) {
    const ModelStore store = defaultModelStore();
    if (!isModelInstalled(store, profile)) {
        return tl::make_unexpected(QStringLiteral("%1 is not installed on this computer. Install it in Settings → AI "
                                                  "Models, then start generation.")
                                       .arg(profile.displayName));
    }
    return installedPath(store, profile);
}

}  // namespace

GenerationContext makeGenerationContext(CoreProvider& core, DbProvider& db) {
    GenerationContext context;
    context.service = std::make_shared<SubtitleGenService>(
        db.database(), core.clock(), FfmpegLocator(),
        std::make_shared<InferenceGenerationEngine>(applicationInferenceEnvironment()));
    context.asrProfiles = [] { return CuratedModels::shipped().asrProfiles(); };
    context.modelPath = &installedModelPath;
    context.defaults = [&settings = core.settings()] { return loadGenerationDefaults(settings); };
    context.reviewStatus = rulesReviewStatus(db.databaseHandle());
    return context;
}

SubtitleGenerationAnswer generateForPipeline(const GenerationContext& context, const QString& videoPath,
                                             const QString& language, const std::function<bool()>& cancelled) {
    SubtitleGenRequest request;
    request.videoPath = videoPath;
    request.displayTitle = QFileInfo(videoPath).fileName();
    request.languageCode = language;
    request.languageLabel = language.toUpper();
    request.modelProfileId = context.defaults().defaultModelProfileId;
    const GenerationRunOutcome outcome =
        runGenerationRequest(context, request, std::nullopt, [](const SubtitleGenEvent&) {}, cancelled, {});
    switch (outcome.status) {
        case GenerationRunStatus::completed:
            return {SubtitleGenerationAnswer::Outcome::saved, outcome.savedPath.value_or(QString())};
        case GenerationRunStatus::cancelled:
        case GenerationRunStatus::stopped:
            return {SubtitleGenerationAnswer::Outcome::cancelled, {}};
        case GenerationRunStatus::failed:
            break;
    }
    return {SubtitleGenerationAnswer::Outcome::failed, outcome.detail};
}

std::unique_ptr<SubtitleGenerationQueue> makeSubtitleGenerationQueue(const GenerationContext& context) {
    return std::make_unique<SubtitleGenerationQueue>(context);
}

}  // namespace vlx
