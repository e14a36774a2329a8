#pragma once

#include "app/automation/triggers/pipeline_run_sink.h"

#include <functional>

namespace vlx {

class PipelineRunQueue;
class PipelineTemplateStore;

// The pipeline engine as the triggers and watch folders see it: a ready file
// is queued on the one run queue with the trigger's template, and the call
// waits until the queue says how the file's run ended (or the program closes).
class RunQueueSink : public PipelineRunSink {
public:
    RunQueueSink(PipelineRunQueue& queue, PipelineTemplateStore& templates);

    std::optional<PipelineTemplateRef> findTemplate(qint64 templateId) override;
    PipelineRunStatus runTemplateOnFile(qint64 templateId, const QString& path, const QString& startedBy,
                                        std::stop_token stop) override;

private:
    PipelineRunQueue& queue_;
    PipelineTemplateStore& templates_;
};

}  // namespace vlx
