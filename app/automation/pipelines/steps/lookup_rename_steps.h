#pragma once

#include "app/automation/pipelines/steps/pipeline_enrichment.h"
#include "app/automation/pipelines/steps/pipeline_step_adapter.h"

#include <functional>

namespace vlx {

class LibraryDatabase;

// "lookup": identifies the file and stores its Switching Yard item; the file
// itself is not touched.
class LookupStepAdapter final : public PipelineStepAdapter {
public:
    LookupStepAdapter(LibraryDatabase& database, PipelineEnrichment enrich)
        : database_(database), enrich_(std::move(enrich)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;

private:
    LibraryDatabase& database_;
    PipelineEnrichment enrich_;
};

// "rename": identifies the file the same way, then by the step's auto-accept
// policy renames it, leaves it, fails, or hands it to the Switching Yard.
class RenameStepAdapter final : public PipelineStepAdapter {
public:
    RenameStepAdapter(LibraryDatabase& database, PipelineEnrichment enrich, std::function<QString()> namingPreset)
        : database_(database), enrich_(std::move(enrich)), namingPreset_(std::move(namingPreset)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;

private:
    PipelineStepResult routeToYard(MediaItem item, YardStatus status, const QString& reason);

    LibraryDatabase& database_;
    PipelineEnrichment enrich_;
    std::function<QString()> namingPreset_;
};

}  // namespace vlx
