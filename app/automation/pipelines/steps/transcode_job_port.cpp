/*
 * Carries calls from worker threads to the transcode queue on the application's thread and parks
 * the workers until something happens. A step first calls enqueue, which posts the request and
 * returns the job's database id, then waitForEnd, which follows that job through the lists the
 * queue publishes. Both sleep on one condition variable in a block that the port, the posted calls
 * and the waiting workers own together, so a worker can still finish its wait on it while the port
 * closes. New lists, answers, cancels and closing wake the sleepers, which then check their
 * conditions again.
 */
#include "app/automation/pipelines/steps/transcode_job_port.h"

#include "app/media/transcode/queue/transcode_queue_service.h"

#include <QCoreApplication>
#include <QFutureWatcher>

#include <algorithm>

namespace vlx {

namespace {
// Nothing signals a passed deadline, so this is the longest a wait sleeps before it looks at the
// clock again: a limit can be overrun by about 200 ms.
constexpr std::chrono::milliseconds kCancelCheck{200};
const QString kPortClosed = QStringLiteral("The transcode queue closed before the job finished.");
}  // namespace

struct QueuedTranscodeJobPort::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    std::vector<TranscodeJob> jobs;  // the queue's last published list
    quint64 generation = 0;          // one more with each published list
    qint64 nextRequest = 1;
    // An entry without a value means the asker still waits; no entry means nobody does, and a late
    // result is dropped.
    std::map<qint64, std::optional<Result<qint64>>> answers;  // enqueue requests under way
    std::map<qint64, bool> abandoned;                          // their askers stopped waiting
};

QueuedTranscodeJobPort::QueuedTranscodeJobPort(TranscodeQueueService* queue, std::chrono::milliseconds listingLimit,
                                               QObject* parent)
    : QObject(parent), queue_(queue), listingLimit_(listingLimit), shared_(std::make_shared<Shared>()) {
    if (!queue) {
        close();
        return;
    }
    // Taken before another thread can see the block, so without the lock. Generation stays 0,
    // because only lists published later count as news for waitForEnd.
    shared_->jobs = queue->snapshot();
    connect(queue, &TranscodeQueueService::jobsChanged, this, [shared = shared_](const std::vector<TranscodeJob>& jobs) {
        {
            std::lock_guard lock(shared->mutex);
            shared->jobs = jobs;
            ++shared->generation;
        }
        shared->changed.notify_all();
    });
    connect(queue, &QObject::destroyed, this, [this] { close(); });
}

QueuedTranscodeJobPort::~QueuedTranscodeJobPort() {
    close();
}

void QueuedTranscodeJobPort::close() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
    }
    shared_->changed.notify_all();
}

Result<qint64> QueuedTranscodeJobPort::enqueue(const TranscodeEnqueueRequest& request, PipelineCancelToken& cancel,
                                               std::chrono::milliseconds limit) {
    const auto shared = shared_;
    qint64 requestId = 0;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->closed) return tl::make_unexpected(kPortClosed);
        requestId = shared->nextRequest++;
        // Indexing creates the empty entry that marks the request as awaited; without it the
        // answer would be dropped.
        shared->answers[requestId];
    }
    // Posted to the application object, which outlives both this port and the
    // queue, so the call stays safe whatever closes first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [queue = queue_, shared, requestId, request] {
        const auto answer = [shared, requestId](Result<qint64> result) {
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->answers.contains(requestId)) return;
                shared->answers[requestId] = std::move(result);
            }
            shared->changed.notify_all();
        };
        if (!queue) {
            answer(tl::make_unexpected(kPortClosed));
            return;
        }
        auto* watcher = new QFutureWatcher<Result<TranscodeJob, EnqueueError>>(queue);
        // Connected before setFuture, so that a future that is already finished is not missed.
        // With the queue as parent and context, the watcher and this handler go when the queue
        // does, and close then releases the waiter.
        QObject::connect(watcher, &QFutureWatcherBase::finished, queue, [queue, watcher, shared, requestId, answer] {
            watcher->deleteLater();
            const auto added = watcher->result();
            bool abandoned = false;
            {
                std::lock_guard lock(shared->mutex);
                abandoned = shared->abandoned.contains(requestId);
                shared->abandoned.erase(requestId);
            }
            if (!added) {
                answer(tl::make_unexpected(added.error().message));
            } else if (!added->dbId) {
                answer(tl::make_unexpected(QStringLiteral("Queue did not assign a dbId for the new job")));
            } else if (abandoned) {
                // Its step stopped waiting: the job must not run for nobody.
                if (queue) queue->cancelJob(added->jobNumber);
            } else {
                answer(*added->dbId);
            }
        });
        watcher->setFuture(queue->enqueue(request));
    }, Qt::QueuedConnection);

    // The empty lock holds the notify back until a worker is asleep or has yet to check, so the
    // wake-up cannot fall between its check and its sleep. The scope is declared before the lock
    // below, which is therefore released before the scope ends.
    const CancelCallbackScope wake(cancel, [shared] {
        { std::lock_guard lock(shared->mutex); }
        shared->changed.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(shared->mutex);
    while (true) {
        auto& answer = shared->answers[requestId];
        // Looked at before the stop conditions, so a job accepted just as the token fires is still
        // returned, and waitForEnd can then have it cancelled.
        if (answer) {
            Result<qint64> result = std::move(*answer);
            shared->answers.erase(requestId);
            return result;
        }
        const bool stop = shared->closed || cancel.isCancelled() || std::chrono::steady_clock::now() >= deadline;
        if (stop) {
            const QString reason = shared->closed ? kPortClosed
                                   : cancel.isCancelled()
                                       ? QStringLiteral("Stopped before the job was queued.")
                                       : QStringLiteral("The transcode queue did not answer in time.");
            // The erased entry turns a late answer away, and the mark tells the finished handler
            // to cancel the job instead.
            shared->answers.erase(requestId);
            shared->abandoned[requestId] = true;
            return tl::make_unexpected(reason);
        }
        shared->changed.wait_for(lock, kCancelCheck);
    }
}

void QueuedTranscodeJobPort::cancelQueued(qint64 jobDbId) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [queue = queue_, jobDbId] {
        if (!queue) return;
        // The queue cancels by job number while a step knows only the database id, so the number
        // is looked up here, on the queue's side.
        for (const TranscodeJob& job : queue->snapshot()) {
            if (job.dbId == jobDbId) queue->cancelJob(job.jobNumber);
        }
    }, Qt::QueuedConnection);
}

TranscodeRunStatus QueuedTranscodeJobPort::waitForEnd(qint64 jobDbId, PipelineCancelToken& cancel) {
    const auto shared = shared_;
    const CancelCallbackScope wake(cancel, [shared] {
        { std::lock_guard lock(shared->mutex); }
        shared->changed.notify_all();
    });
    const auto listingDeadline = std::chrono::steady_clock::now() + listingLimit_;
    bool seen = false;
    std::unique_lock lock(shared->mutex);
    // Read under the same lock as the job list. If the wait starts at list 7 without job 42, list
    // 7 keeps it waiting; list 8 either shows the job or ends the wait as cancelled.
    const quint64 listAtStart = shared->generation;
    while (true) {
        if (shared->closed) return {TranscodeRunPhase::failed, kPortClosed, std::nullopt};
        const auto job = std::find_if(shared->jobs.begin(), shared->jobs.end(),
                                      [jobDbId](const TranscodeJob& each) { return each.dbId == jobDbId; });
        if (job == shared->jobs.end()) {
            // A job missing from a list published during the wait was removed;
            // one that no list ever shows must not keep the step forever.
            if (seen || shared->generation != listAtStart)
                return {TranscodeRunPhase::cancelled, std::nullopt, std::nullopt};
            if (std::chrono::steady_clock::now() >= listingDeadline)
                return {TranscodeRunPhase::failed, QString::fromLatin1(kNeverListed), std::nullopt};
        } else {
            seen = true;
            // Checked before the token, so a job that has already ended reports its real outcome
            // even when a cancel arrives at the same moment.
            if (const TranscodeRunStatus status = runPhaseOf(*job); isTerminal(status)) return status;
        }
        if (cancel.isCancelled()) {
            lock.unlock();
            cancelQueued(jobDbId);
            return {TranscodeRunPhase::cancelled, std::nullopt, std::nullopt};
        }
        shared->changed.wait_for(lock, kCancelCheck);
    }
}

}  // namespace vlx
