/*
 * Builds the map from step kind to adapter out of the services at hand. The two subtitle kinds are
 * always present, the others need a database, and some need a further service as well. Adapters
 * are handed the database by reference or pointer, so it must outlive the map.
 */
#include "app/automation/pipelines/steps/step_adapter_registry.h"

#include "app/automation/pipelines/steps/lookup_rename_steps.h"
#include "app/automation/pipelines/steps/regex_rename_step.h"
#include "app/automation/pipelines/steps/subtitle_steps.h"

namespace vlx {

PipelineStepAdapters buildStepAdapters(const PipelineStepServices& services) {
    PipelineStepAdapters adapters;
    adapters[QStringLiteral("subtitle_translate")] =
        std::make_shared<SkippedStepAdapter>(QString::fromLatin1(kSubtitleTranslationSkipped));
    // Registered even without a generator or a database: the step then skips with a reason, or
    // leaves out the audit line.
    adapters[QStringLiteral("subtitle_generate")] =
        std::make_shared<SubtitleGenerateStepAdapter>(services.defaultSubtitleLanguages, services.generateSubtitle,
                                                      MadeSubtitleRecords{services.database, services.recordRelation});
    // Everything below dereferences the database, so without one the map ends with two kinds.
    if (!services.database) return adapters;
    LibraryDatabase& database = *services.database;
    adapters[QStringLiteral("regex_rename")] = std::make_shared<RegexRenameStepAdapter>(database);
    if (services.enrich) {
        adapters[QStringLiteral("lookup")] = std::make_shared<LookupStepAdapter>(database, services.enrich);
        adapters[QStringLiteral("rename")] =
            std::make_shared<RenameStepAdapter>(database, services.enrich, services.namingPreset);
    }
    // The services are const, so a copy of the move dependencies takes the database checked above.
    MoveToLibraryStepAdapter::Dependencies move = services.move;
    move.database = &database;
    adapters[QStringLiteral("move_to_library")] = std::make_shared<MoveToLibraryStepAdapter>(move);
    adapters[QStringLiteral("notify_servers")] =
        std::make_shared<NotifyServersStepAdapter>(database, services.refreshServer);
    if (services.transcodes)
        adapters[QStringLiteral("transcode")] =
            std::make_shared<TranscodeStepAdapter>(database, *services.transcodes, services.recordRelation);
    return adapters;
}

}  // namespace vlx
