#pragma once

#include "app/automation/pipelines/pipeline_cancel_token.h"
#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/core/clock.h"
#include "app/base/result.h"
#include "app/db/tables/pipeline_runs_pending_items.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;
class PipelineLanes;

// Where a run is, for its listener.
struct PipelineRunProgress {
    int stepIndex = 0;
    int stepCount = 0;
    QString kind;
    std::optional<QString> waitingFor;  // the lane the step waits for
    int queuePosition = 0;              // its place among the lane's waiting requests
};
using PipelineProgressListener = std::function<void(const PipelineRunProgress&)>;

// Runs one pipeline template over one file: decides step by step what runs,
// what is skipped and what is not taken, hands each step to the adapter of
// its kind (transcode and subtitle generation steps first wait for a lane
// slot), and records the run in `pipeline_runs` from start to end with one
// failure entry per failed step. Step failures never escape; database errors
// do, as the error. Blocking: each run occupies its caller, a worker thread,
// and any number of runs may be under way at once.
class PipelineExecutor {
public:
    PipelineExecutor(LibraryDatabase& database, PipelineStepAdapters adapters, PipelineLanes& lanes,
                     const Clock& clock = SystemClock::instance());

    // The run's row as stored at its end.
    Result<PipelineRun> run(const PipelineTemplate& pipeline, const QString& path,
                            const std::optional<QString>& startedBy, PipelineCancelTokenPtr cancel = {},
                            const PipelineProgressListener& listener = {}) const;

private:
    LibraryDatabase& database_;
    PipelineStepAdapters adapters_;
    PipelineLanes& lanes_;
    const Clock& clock_;
};

inline constexpr const char* kManualRunStartedBy = "Manual run";

}  // namespace vlx
