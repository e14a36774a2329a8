#pragma once

#include "app/automation/pipelines/steps/move_to_library_step.h"
#include "app/automation/pipelines/steps/notify_servers_step.h"
#include "app/automation/pipelines/steps/pipeline_enrichment.h"
#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/automation/pipelines/steps/subtitle_steps.h"
#include "app/automation/pipelines/steps/transcode_step.h"

#include <QStringList>

#include <functional>

namespace vlx {

class LibraryDatabase;
class TranscodeJobPort;

// What the eight step kinds are built with. A missing service leaves its
// kind out, so its steps fail with "No adapter registered for step kind".
struct PipelineStepServices {
    LibraryDatabase* database = nullptr;
    PipelineEnrichment enrich;
    std::function<QString()> namingPreset;
    MoveToLibraryStepAdapter::Dependencies move;
    NotifyServersStepAdapter::RefreshServer refreshServer;
    TranscodeJobPort* transcodes = nullptr;
    TranscodeStepAdapter::RecordRelation recordRelation;
    QStringList defaultSubtitleLanguages{QStringLiteral("en")};
    GenerateSubtitle generateSubtitle;
};

// The adapter of each step kind, made once for the executor.
PipelineStepAdapters buildStepAdapters(const PipelineStepServices& services);

}  // namespace vlx
