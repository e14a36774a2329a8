/*
 * Builds step results whose fields fit their status: a path or note only with success, a text with
 * skipped, failed and review, nothing with cancelled.
 */
#include "app/automation/pipelines/steps/pipeline_step_adapter.h"

namespace vlx {

PipelineStepResult PipelineStepResult::succeeded(std::optional<QString> newPath, std::optional<QString> note) {
    // The braces fill the fields by position, and three share one type, so reordering them in the
    // struct would still compile.
    return {StepOutcome::Succeeded, std::move(newPath), std::nullopt, std::move(note)};
}

PipelineStepResult PipelineStepResult::skipped(const QString& reason) {
    return {StepOutcome::Skipped, std::nullopt, reason, std::nullopt};
}

PipelineStepResult PipelineStepResult::failed(const QString& error) {
    return {StepOutcome::Failed, std::nullopt, error, std::nullopt};
}

PipelineStepResult PipelineStepResult::review(const QString& reason) {
    return {StepOutcome::Review, std::nullopt, reason, std::nullopt};
}

PipelineStepResult PipelineStepResult::cancelled() {
    return {StepOutcome::Cancelled, std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace vlx
