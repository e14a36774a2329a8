#pragma once

#include "app/automation/pipelines/pipeline_cancel_token.h"
#include "app/db/tables/pipeline_step.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace vlx {

// What one step is given: the file as the run knows it now, the step, the
// run's cancel token and the run's row (none when it was never stored), which
// the files a step makes are linked to.
struct PipelineStepInput {
    QString currentPath;
    PipelineStep step;
    PipelineCancelToken* cancel = nullptr;
    std::optional<qint64> runId;

    bool cancelled() const { return cancel && cancel->isCancelled(); }
};

enum class StepOutcome : quint8 { Succeeded, Skipped, Failed, Review, Cancelled };

// What one step answers.
struct PipelineStepResult {
    StepOutcome status = StepOutcome::Succeeded;
    std::optional<QString> newPath;  // only with Succeeded, when the step moved or renamed the file
    std::optional<QString> error;    // Failed: what went wrong; Skipped and Review: the reason
    std::optional<QString> note;     // a remark the run queue shows

    static PipelineStepResult succeeded(std::optional<QString> newPath = {}, std::optional<QString> note = {});
    static PipelineStepResult skipped(const QString& reason);
    static PipelineStepResult failed(const QString& error);
    static PipelineStepResult review(const QString& reason);
    static PipelineStepResult cancelled();
};

// The work of one step kind. `run` blocks its caller, a run's worker thread,
// and answers every failure it expects with a Failed result; what it throws
// the executor records as "Adapter threw: ".
class PipelineStepAdapter {
public:
    virtual ~PipelineStepAdapter() = default;
    virtual PipelineStepResult run(const PipelineStepInput& input) = 0;
    // Whether the step must hold a lane slot while it runs (asked only for
    // transcode and subtitle generation steps).
    virtual bool needsLane(const PipelineStepInput&) const { return true; }
};

using PipelineStepAdapters = std::map<QString, std::shared_ptr<PipelineStepAdapter>>;

}  // namespace vlx
