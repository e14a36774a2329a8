#include "app/media/ui/transcode/queue_with_checks.h"

#include "app/media/ui/transcode/hdr_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace vlx {

void queueTranscodeWithChecks(QWidget* view, const EnqueueTranscode& enqueue, TranscodeEnqueueRequest request,
                              EnqueueOutcome done) {
    if (!enqueue) return;
    QPointer<QWidget> owner(view);
    enqueue(request).then(view, [owner, enqueue, request, done](const Result<TranscodeJob, EnqueueError>& queued) {
        if (!owner || !owner->isVisible()) return;
        if (queued || queued.error().reason != EnqueueRefusal::hdrLossRefused || request.acceptHdrLoss) {
            done(queued);
            return;
        }
        if (!confirmHdrLoss(owner, queued.error().message)) return;
        TranscodeEnqueueRequest accepted = request;
        accepted.acceptHdrLoss = true;
        enqueue(accepted).then(owner, [owner, done](const Result<TranscodeJob, EnqueueError>& again) {
            if (owner && owner->isVisible()) done(again);
        });
    });
}

}  // namespace vlx
