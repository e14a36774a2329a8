#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/db/tables/media_relations.h"

#include <chrono>
#include <functional>

namespace vlx {

class LibraryDatabase;
class TranscodeJobPort;

// "transcode": turns the step's settings into a job of the transcode queue
// and waits for it (cancel and a closed queue end the wait at once); a new
// file is linked to its source as a "transcode_of" version and becomes the
// run's path.
class TranscodeStepAdapter final : public PipelineStepAdapter {
public:
    using RecordRelation = std::function<void(const QString& parent, const QString& child, const QString& kind,
                                              const MediaRelationVariantTags& tags, std::optional<qint64> runId)>;
    static constexpr std::chrono::seconds kEnqueueLimit{120};

    TranscodeStepAdapter(LibraryDatabase& database, TranscodeJobPort& port, RecordRelation recordRelation = {})
        : database_(database), port_(port), recordRelation_(std::move(recordRelation)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;
    // No slot for a step that will not queue a job (no profile, or no video).
    bool needsLane(const PipelineStepInput& input) const override;

private:
    LibraryDatabase& database_;
    TranscodeJobPort& port_;
    RecordRelation recordRelation_;
};

}  // namespace vlx
