#pragma once

#include "app/automation/pipelines/pipeline_cancel_token.h"
#include "app/base/result.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/transcode/queue/transcode_queue_state.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace vlx {

class TranscodeQueueService;

// How a pipeline step reaches the transcode queue from its worker thread.
// Every wait ends at its time limit, at once when the step's token is
// cancelled, and at once when the port closes.
class TranscodeJobPort {
public:
    virtual ~TranscodeJobPort() = default;
    // The new job's database id, or why there is none.
    virtual Result<qint64> enqueue(const TranscodeEnqueueRequest& request, PipelineCancelToken& cancel,
                                   std::chrono::milliseconds limit) = 0;
    // The job's last update: terminal, or Cancelled once the token fired and
    // the queue was asked to stop the job, or once a list the queue published
    // during the wait no longer holds the job (it was removed), or Failed when
    // the port closed or the queue never listed the job.
    virtual TranscodeRunStatus waitForEnd(qint64 jobDbId, PipelineCancelToken& cancel) = 0;
};

// The port of the real `TranscodeQueueService`, which lives on the UI
// thread. Made on that thread; calls reach the queue by queued calls and the
// answers come back through shared state the workers wait on, so no worker
// ever blocks the UI thread and the UI thread never waits for a worker.
// Closing (this object's end, or the queue's) ends every wait at once.
class QueuedTranscodeJobPort final : public QObject, public TranscodeJobPort {
    Q_OBJECT
public:
    // A job that the queue has not listed once `listingLimit` after the wait
    // began ends the wait failed with `kNeverListed`.
    static constexpr std::chrono::seconds kListingLimit{30};
    static constexpr const char* kNeverListed =
        "The transcode queue never listed the job it accepted, so the step stopped waiting for it.";

    explicit QueuedTranscodeJobPort(TranscodeQueueService* queue,
                                    std::chrono::milliseconds listingLimit = kListingLimit,
                                    QObject* parent = nullptr);
    ~QueuedTranscodeJobPort() override;

    Result<qint64> enqueue(const TranscodeEnqueueRequest& request, PipelineCancelToken& cancel,
                           std::chrono::milliseconds limit) override;
    TranscodeRunStatus waitForEnd(qint64 jobDbId, PipelineCancelToken& cancel) override;
    void close();

private:
    struct Shared;
    void cancelQueued(qint64 jobDbId);

    QPointer<TranscodeQueueService> queue_;
    std::chrono::milliseconds listingLimit_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vlx
