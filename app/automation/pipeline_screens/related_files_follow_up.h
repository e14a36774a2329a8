#pragma once

#include "app/yard/relations/cascade_after_pipeline_run.h"

#include <QObject>
#include <QStringList>

namespace vlx {

class PipelineRunQueue;

// The Pipelines panel's follow-up of a manual run: each file the user ran by
// hand that ended "done" or "handled" is offered, under the path it has now,
// to have the files derived from it renamed to match (`cascadeAfterPipelineRun`:
// asked only while the panel is shown). One file's offer waits for the one
// before to end. Watch folders' and triggers' files are not offered. Lives on
// the UI thread; the queue's ended runs are posted to it.
class RelatedFilesFollowUp : public QObject {
    Q_OBJECT
public:
    RelatedFilesFollowUp(PipelineRunQueue& queue, CascadeRenameService& cascade, CascadeAfterRunCalls calls,
                         QObject* parent = nullptr);
    ~RelatedFilesFollowUp() override;
    RelatedFilesFollowUp(const RelatedFilesFollowUp&) = delete;
    RelatedFilesFollowUp& operator=(const RelatedFilesFollowUp&) = delete;

private:
    void offerNext();

    PipelineRunQueue& queue_;
    CascadeRenameService& cascade_;
    CascadeAfterRunCalls calls_;
    int listener_ = 0;
    QStringList waiting_;
    bool offering_ = false;
};

}  // namespace vlx
