#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"

namespace vlx {

class LibraryDatabase;

// "regex_rename": the step's rename profile's rules over the file name, then
// the guarded pipeline rename (a taken name fails; no free name is sought).
class RegexRenameStepAdapter final : public PipelineStepAdapter {
public:
    explicit RegexRenameStepAdapter(LibraryDatabase& database) : database_(database) {}
    PipelineStepResult run(const PipelineStepInput& input) override;

private:
    LibraryDatabase& database_;
};

}  // namespace vlx
