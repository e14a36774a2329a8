/*
 * Turns ended runs into a line of rename offers handled one at a time. The queue's listener
 * filters each run and posts its current path to the UI thread, where offerNext() starts the first
 * offer and is called again when that one finishes.
 */
#include "app/automation/pipeline_screens/related_files_follow_up.h"

#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/core/guarded_continuation.h"

#include <QFutureWatcher>

namespace vlx {

RelatedFilesFollowUp::RelatedFilesFollowUp(PipelineRunQueue& queue, CascadeRenameService& cascade,
                                           CascadeAfterRunCalls calls, QObject* parent)
    : QObject(parent), queue_(queue), cascade_(cascade), calls_(std::move(calls)) {
    const GuardedPost post(this);
    listener_ = queue_.listenRunEnded([this, post](const RunQueueItem& item, const PipelineRun& run) {
        const bool endedWell = item.status == RunQueueStatus::Done || item.status == RunQueueStatus::Handled;
        if (!endedWell || !belongsToManualRun(item) || run.currentPath.isEmpty()) return;
        post([this, path = run.currentPath] {
            waiting_ << path;
            offerNext();
        });
    });
}

RelatedFilesFollowUp::~RelatedFilesFollowUp() {
    queue_.unlistenRunEnded(listener_);
}

void RelatedFilesFollowUp::offerNext() {
    // Called after each arrival and each finished offer, so it must do nothing while one is open.
    if (offering_ || waiting_.isEmpty()) return;
    offering_ = true;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Cleared before the next call, which would otherwise return at its first check and leave
        // the waiting paths stuck.
        offering_ = false;
        offerNext();
    });
    watcher->setFuture(cascadeAfterPipelineRun(cascade_, waiting_.takeFirst(), calls_));
}

}  // namespace vlx
