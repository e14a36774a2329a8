/*
 * Runs each preview on a worker thread of its own and publishes the states as shared, read-only
 * maps. start stores a running job and launches the worker, which posts progressed and ended back
 * to the object's thread as queued calls. jobs_ and workers_ are thus touched on that thread alone
 * and need no lock. Every later change of jobs_ goes through replace, which also emits
 * jobsChanged.
 */
#include "app/media/transcode/hdr/sdr_preview_jobs.h"

#include "app/core/notification_hook.h"
#include "app/core/processing_center.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"

#include <QFileInfo>
#include <QPromise>

#include <cmath>

namespace vlx {

SdrPreviewJob SdrPreviewJob::withProgress(double seconds, int clip) const {
    SdrPreviewJob copy = *this;
    copy.progressSeconds = seconds;
    copy.clipSeconds = clip;
    return copy;
}

SdrPreviewJob SdrPreviewJob::seenCopy() const {
    SdrPreviewJob copy = *this;
    copy.seen = true;
    return copy;
}

QString sdrPreviewProgressText(const SdrPreviewJob& job) {
    // The seconds are cut, not rounded: 4.9 shows as 4, and 0.4 already shows "0 of 10 seconds".
    if (job.progressSeconds <= 0) return QStringLiteral("Starting FFmpeg…");
    return QStringLiteral("Tone-mapping: %1 of %2 seconds")
        .arg(static_cast<int>(std::floor(job.progressSeconds)))
        .arg(job.clipSeconds);
}

QString sdrPreviewJobId(const QString& path) {
    return QStringLiteral("sdr_preview:") + path;
}

SdrPreviewJobs::SdrPreviewJobs(SdrPreviewJobsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), jobs_(std::make_shared<const SdrPreviewJobMap>()) {
    // notify is filled in here so that ended can call it unchecked, while processingCenter may
    // stay null and is tested at each use.
    if (!services_.notify) services_.notify = raiseNotificationFromMap;
}

SdrPreviewJobs::~SdrPreviewJobs() {
    // Asking all workers to stop first lets them wind down side by side; clear then joins each.
    // The join has to come before the members go, as the workers still use services_.
    for (auto& [path, worker] : workers_) worker.request_stop();
    workers_.clear();
}

std::optional<SdrPreviewJob> SdrPreviewJobs::jobOf(const QString& path) const {
    const auto found = jobs_->find(path);
    return found == jobs_->end() ? std::nullopt : std::optional<SdrPreviewJob>(found->second);
}

QFuture<void> SdrPreviewJobs::start(const QString& path) {
    const std::optional<SdrPreviewJob> current = jobOf(path);
    // This future is already finished and does not follow the preview that is running.
    if (current && current->status == SdrPreviewStatus::running) return QtFuture::makeReadyFuture();
    if (current && current->clip) deletePreviousPreview(*current->clip);

    // The fresh job drops the earlier clip, error and seen mark. It is published before the worker
    // starts because progressed ignores a file with no running job.
    SdrPreviewJob running;
    running.path = path;
    replace(running);
    if (services_.processingCenter) {
        services_.processingCenter->startProcessingJob(
            sdrPreviewJobId(path), QStringLiteral("SDR preview: ") + QFileInfo(path).fileName(),
            QStringLiteral("Starting FFmpeg…"));
    }

    // QPromise cannot be copied, so the worker and the queued call share one.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // The worker of a finished earlier preview of the file is joined here.
    workers_[path] = std::jthread([this, path, promise](std::stop_token stop) {
        const SdrPreviewOutcome outcome = services_.hdr->generateToneMapPreview(
            path,
            [this, path](double seconds, int clipSeconds) {
                QMetaObject::invokeMethod(
                    this, [this, path, seconds, clipSeconds] { progressed(path, seconds, clipSeconds); },
                    Qt::QueuedConnection);
            },
            stop);
        if (stop.stop_requested()) {
            // The jobs are being destroyed: nothing is published any more.
            if (outcome.clip) removePreviewFolder(QFileInfo(outcome.clip->path).absolutePath());
            promise->finish();
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, path, outcome, promise] {
                // The job is updated before the promise finishes, so whoever waits on the future
                // finds the end state in jobOf.
                ended(path, outcome);
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

void SdrPreviewJobs::markSeen(const QString& path) {
    const std::optional<SdrPreviewJob> job = jobOf(path);
    // A job marked while running turns unseen again when ended builds its final state.
    if (job && !job->seen) replace(job->seenCopy());
}

void SdrPreviewJobs::replace(const SdrPreviewJob& job) {
    // The map is copied, never changed in place, so a pointer handed out earlier keeps its old
    // state. jobs_ is set before the signal, so a slot that calls jobs() gets the new map.
    auto next = std::make_shared<SdrPreviewJobMap>(*jobs_);
    (*next)[job.path] = job;
    SharedSdrPreviewJobs previous = std::move(jobs_);
    jobs_ = std::move(next);
    Q_EMIT jobsChanged(previous, jobs_);
}

void SdrPreviewJobs::progressed(const QString& path, double seconds, int clipSeconds) {
    const std::optional<SdrPreviewJob> job = jobOf(path);
    if (!job || job->status != SdrPreviewStatus::running) return;
    const SdrPreviewJob next = job->withProgress(seconds, clipSeconds);
    replace(next);
    if (services_.processingCenter) {
        services_.processingCenter->updateProcessingJob(sdrPreviewJobId(path), sdrPreviewProgressText(next),
                                                        static_cast<qint64>(std::floor(seconds)), clipSeconds);
    }
}

void SdrPreviewJobs::ended(const QString& path, const SdrPreviewOutcome& outcome) {
    const QString fileName = QFileInfo(path).fileName();
    QVariantMap details;
    SdrPreviewJob job;
    job.path = path;
    if (outcome.clip) {
        job.status = SdrPreviewStatus::ready;
        job.clip = outcome.clip;
        // The last progress report may fall short of the end, so the full length is set here.
        job.progressSeconds = outcome.clip->lengthSeconds;
        job.clipSeconds = outcome.clip->lengthSeconds;
        if (services_.processingCenter) {
            services_.processingCenter->finishProcessingJob(
                sdrPreviewJobId(path), std::nullopt, false,
                QStringLiteral("Ready. Open it from the HDR list in Shrink & Convert."));
        }
        details.insert(QStringLiteral("title"), QStringLiteral("SDR preview ready"));
        details.insert(QStringLiteral("summary"),
                       QString(fileName + QStringLiteral(": open it from the HDR list in Shrink & Convert.")));
    } else {
        const QString message = outcome.error.value_or(QStringLiteral("The preview could not be made."));
        job.status = SdrPreviewStatus::failed;
        job.error = message;
        job.detail = outcome.detail;
        if (services_.processingCenter) {
            services_.processingCenter->finishProcessingJob(sdrPreviewJobId(path), message, false, message);
        }
        details.insert(QStringLiteral("title"), QStringLiteral("SDR preview failed"));
        details.insert(QStringLiteral("summary"), QString(fileName + QStringLiteral(": ") + message));
        details.insert(QStringLiteral("error"), message);
    }
    // Stored before notify is called, so a handler that looks the job up finds it ended.
    replace(job);
    services_.notify(QStringLiteral("backgroundJobFinished"), details);
}

}  // namespace vlx
