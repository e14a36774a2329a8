/*
 * Sends a request to the queue and, after a refusal over HDR loss that the user agrees to, sends
 * it a second time with acceptHdrLoss set. The second answer goes to `done` whatever it is, so one
 * call asks the question at most once.
 */
#include "app/media/ui/transcode/queue_with_checks.h"

#include "app/core/guarded_continuation.h"
#include "app/media/ui/transcode/hdr_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace vlx {

namespace {
using Queued = Result<TranscodeJob, EnqueueError>;
}  // namespace

void queueTranscodeWithChecks(QWidget* view, const EnqueueTranscode& enqueue, TranscodeEnqueueRequest request,
                              EnqueueOutcome done) {
    // With no enqueue function, `done` is not called either.
    if (!enqueue) return;
    QPointer<QWidget> owner(view);
    continueOnThreadOf(view, enqueue(request), [owner, enqueue, request, done](const Queued& queued) {
        if (!owner->isVisible()) return;
        if (queued || queued.error().reason != EnqueueRefusal::hdrLossRefused || request.acceptHdrLoss) {
            done(queued);
            return;
        }
        if (!confirmHdrLoss(owner, queued.error().message)) return;
        // The captured request is const inside the lambda, hence the copy.
        TranscodeEnqueueRequest accepted = request;
        accepted.acceptHdrLoss = true;
        // The question's own event loop may have closed the page meanwhile.
        if (!owner) return;
        continueOnThreadOf(owner, enqueue(accepted), [owner, done](const Queued& again) {
            if (owner->isVisible()) done(again);
        });
    });
}

}  // namespace vlx
