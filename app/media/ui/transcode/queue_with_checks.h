#pragma once

#include "app/base/result.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/queue/transcode_job_intake.h"

#include <QFuture>

#include <functional>

class QWidget;

namespace vlx {

using EnqueueTranscode = std::function<QFuture<Result<TranscodeJob, EnqueueError>>(const TranscodeEnqueueRequest&)>;
using EnqueueOutcome = std::function<void(const Result<TranscodeJob, EnqueueError>&)>;

// Sends one file to the transcode queue the way a screen does: when the queue
// refuses because this computer cannot keep the file's HDR, the user is asked
// (`confirmHdrLoss`); "Convert anyway" queues it again with the loss
// accepted, "Cancel" queues nothing and tells `done` nothing. Every other
// answer goes to `done`. Nothing more happens once `view` is gone or hidden.
void queueTranscodeWithChecks(QWidget* view, const EnqueueTranscode& enqueue, TranscodeEnqueueRequest request,
                              EnqueueOutcome done);

}  // namespace vlx
