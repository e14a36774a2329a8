/*
 * Runs subtitle generations on background threads and keeps the list of rows that the UI shows for
 * them. The queue object is a thin front over a shared state, which the threads own jointly, so a
 * slow thread may outlive the queue. Requests become rows, a pool thread ties each to a stored
 * job, and workers then run the rows in order. Progress comes back as events that change the row
 * under a lock, after which one queued call makes the front emit rowsChanged. Once a row is
 * completed, failed or cancelled, its contents stay fixed until it is cleared.
 */
#include "app/subtitles/generation/subtitle_generation_queue.h"

#include "app/core/notification_hook.h"
#include "app/db/library_database.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlx {

bool isFinishedRowStatus(SubtitleGenJobStatus status) {
    return status == SubtitleGenJobStatus::completed || status == SubtitleGenJobStatus::failed ||
           status == SubtitleGenJobStatus::cancelled;
}

// Must be owned by a shared_ptr, since threads and posted calls keep it alive through
// shared_from_this.
struct SubtitleGenerationQueueState : std::enable_shared_from_this<SubtitleGenerationQueueState> {
    explicit SubtitleGenerationQueueState(GenerationContext context) : context(std::move(context)) {}

    GenerationContext context;
    // Guards rows, cancelled, nextKey and publishPending. It is not recursive, so it must be
    // released before publish or any other method that locks it is called.
    mutable std::mutex mutex;
    std::vector<SubtitleGenQueueRow> rows;
    // Holds row keys, not job ids, because a row can be cancelled before it has a job. A key stays
    // until its finished row is cleared.
    QSet<QString> cancelled;
    // Only ever counts up, so a late callback for a cleared row finds nothing instead of hitting a
    // newer row.
    qint64 nextKey = 0;
    bool publishPending = false;
    std::stop_source shutdown;
    // Guards front alone, and is held while a call is posted, so the queue's destructor cannot get
    // past clearing the pointer in the middle of that.
    std::mutex frontMutex;
    SubtitleGenerationQueue* front = nullptr;
    std::mutex threadsMutex;
    std::condition_variable threadsDone;
    // Threads are detached, so this count is the only way for the destructor to know when they
    // have ended.
    int threads = 0;

    const SubtitleGenJobStore& store() const { return context.service->store(); }

    // Tells the UI thread, once for any number of changes before it looks.
    void publish() {
        {
            const std::lock_guard lock(mutex);
            // The first change sets the flag and posts a call; later ones return here until that
            // call has run. Ten quick changes thus give one signal.
            if (std::exchange(publishPending, true)) return;
        }
        const std::lock_guard lock(frontMutex);
        if (!front) return;
        // The front is also the context object of the call, so Qt runs it on the front's thread
        // and drops it if the front is destroyed first.
        QMetaObject::invokeMethod(
            front,
            [self = shared_from_this(), queue = front] {
                {
                    const std::lock_guard lock(self->mutex);
                    // Cleared before the signal goes out: a change made while the slots read the
                    // rows then posts a new call instead of being lost. The lock is released by
                    // then too, as a slot calling rows() takes it again.
                    self->publishPending = false;
                }
                Q_EMIT queue->rowsChanged();
            },
            Qt::QueuedConnection);
    }

    void startThread(std::function<void(std::stop_token)> work) {
        {
            const std::lock_guard lock(threadsMutex);
            // Counted before the thread exists; otherwise the destructor could see zero and leave
            // while a thread is just starting.
            ++threads;
        }
        std::thread([self = shared_from_this(), work = std::move(work)] {
            work(self->shutdown.get_token());
            const std::lock_guard lock(self->threadsMutex);
            --self->threads;
            self->threadsDone.notify_all();
        }).detach();
    }

    // Returns a copy, because a pointer into the vector would dangle once rows are added or
    // cleared by another thread.
    std::optional<SubtitleGenQueueRow> rowOf(const QString& key) const {
        const std::lock_guard lock(mutex);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
        if (row == rows.end()) return std::nullopt;
        return *row;
    }

    bool cancelAsked(const QString& key) const {
        const std::lock_guard lock(mutex);
        return cancelled.contains(key);
    }

    // A finished row is never changed again.
    void changeRow(const QString& key, const std::function<void(SubtitleGenQueueRow&)>& change) {
        {
            const std::lock_guard lock(mutex);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
            if (row == rows.end() || isFinishedRowStatus(row->status)) return;
            // Runs with the mutex held, so the change may only touch the row and must not call
            // rowOf, cancelAsked or publish.
            change(*row);
        }
        publish();
    }

    QSet<qint64> activeJobIds() const {
        // Asked before the mutex is taken, so the service's lock is never acquired inside this
        // one. It also covers jobs that something other than this queue runs.
        QSet<qint64> ids = context.service->runningJobIds();
        const std::lock_guard lock(mutex);
        for (const SubtitleGenQueueRow& row : rows)
            if (row.jobId && !isFinishedRowStatus(row.status)) ids.insert(*row.jobId);
        return ids;
    }

    // Gives the rows their keys, "r0", "r1" and so on, and returns them in list order for the
    // pool.
    std::vector<QString> addRows(std::vector<SubtitleGenQueueRow> made) {
        std::vector<QString> keys;
        {
            const std::lock_guard lock(mutex);
            for (SubtitleGenQueueRow& row : made) {
                row.key = QStringLiteral("r%1").arg(nextKey++);
                // The key is copied out before the row is moved into the list.
                keys.push_back(row.key);
                rows.push_back(std::move(row));
            }
        }
        publish();
        return keys;
    }

    void finishCancelled(const QString& key) {
        // Stays empty when the row is gone or already finished, and the store is then left alone.
        // The store is written after changeRow has returned, so no lock is held during the
        // database work.
        std::optional<qint64> jobId;
        changeRow(key, [&](SubtitleGenQueueRow& row) {
            row.status = SubtitleGenJobStatus::cancelled;
            row.cancelRequested = false;
            row.phaseText.reset();
            jobId = row.jobId;
        });
        if (jobId) markJobCancelled(store(), *jobId);
    }

    // The file's unfinished job of the same settings that nothing runs, else
    // a new one; the row runs without one when the store cannot be written.
    // A job of the same language and translate choice made with another
    // model is closed: the new job replaces it, or it would come back at the
    // next start and make a second subtitle of the same language.
    void persistJob(const QString& key, QSet<qint64>& taken) {
        const std::optional<SubtitleGenQueueRow> row = rowOf(key);
        if (!row || isFinishedRowStatus(row->status) || cancelAsked(key)) return;
        const SubtitleGenRequest& request = row->request;
        ModelProfile profile;
        // When no profile can be picked, the requested id, or an empty one, still stands in the
        // settings.
        profile.profileId = request.modelProfileId.value_or(QString());
        if (auto picked = pickAsrProfile(context.asrProfiles(), request.modelProfileId)) profile = std::move(*picked);
        const SubtitleGenSettings settings = settingsForRequest(profile, request, context.defaults());
        std::optional<qint64> jobId;
        QString error;
        const auto found = store().findResumableJob(request.mediaItemId, request.videoPath);
        // A job already in taken belongs to another row. If the same video is queued twice and the
        // first row took job 5, a lookup that returns 5 again counts as no free job and the second
        // row gets a new one.
        const SubtitleGenJob* free = found && *found && !taken.contains((*found)->id) ? &**found : nullptr;
        // A failed lookup does not lead to a new job, since an existing one might then be
        // duplicated.
        if (!found) {
            error = found.error().message;
        } else if (free && jobFitsSettings(*free, settings)) {
            jobId = free->id;
        } else if (auto made = store().createJob(request.videoPath, request.mediaItemId, settings.modelProfileId,
                                                 subtitleGenSettingsText(settings));
                   made) {
            jobId = made->id;
            // The old job is closed only once the new one exists, so a failed creation leaves it
            // resumable.
            if (free && settingsMatchRequest(*free, request)) markJobCancelled(store(), free->id);
        } else {
            error = made.error().message;
        }
        if (!jobId) {
            qWarning().noquote() << QStringLiteral("[subtitle-queue] could not persist the queued job for %1: %2")
                                        .arg(request.displayTitle, error);
            return;
        }
        // Recorded at once, so the following rows of the same batch cannot take this job.
        taken.insert(*jobId);
        changeRow(key, [&](SubtitleGenQueueRow& changed) { changed.jobId = jobId; });
        // Cancelled while its job was being made: the job must not wait to be resumed.
        if (cancelAsked(key)) markJobCancelled(store(), *jobId);
    }

    void applyEvent(const QString& key, const SubtitleGenEvent& event) {
        // All changes go through changeRow, so events that arrive after the row has finished have
        // no effect.
        changeRow(key, [&](SubtitleGenQueueRow& row) {
            // A model download is reported before any job is known.
            if (event.jobId > 0) row.jobId = event.jobId;
            switch (event.kind) {
                case SubtitleGenEventKind::phase:
                    row.phaseText = event.text;
                    // Several kinds of event can come first; whichever does sets the start time,
                    // and later ones keep it.
                    if (!row.startedAt) row.startedAt = QDateTime::currentDateTimeUtc();
                    break;
                case SubtitleGenEventKind::modelDownloading:
                    row.status = SubtitleGenJobStatus::downloading;
                    if (!row.startedAt) row.startedAt = QDateTime::currentDateTimeUtc();
                    break;
                case SubtitleGenEventKind::planned:
                    row.status = SubtitleGenJobStatus::running;
                    row.totalChunks = event.number;
                    if (!row.startedAt) row.startedAt = QDateTime::currentDateTimeUtc();
                    break;
                case SubtitleGenEventKind::chunkStarted:
                    row.currentChunk = event.number;
                    row.phaseText.reset();
                    break;
                case SubtitleGenEventKind::chunkCompleted:
                    // The event carries an index counted from 0, so finishing chunk 3 means 4 are
                    // done.
                    row.chunksDone = event.number + 1;
                    break;
                case SubtitleGenEventKind::chunkFailed:
                    // Only the text is kept; the status stays, because the run continues with the
                    // next chunk.
                    row.detailText = event.text;
                    break;
                // The run's outcome finishes the row, with what it saved.
                case SubtitleGenEventKind::completed:
                case SubtitleGenEventKind::failed:
                case SubtitleGenEventKind::cancelled:
                    row.phaseText.reset();
                    break;
            }
        });
    }

    void runRow(const QString& key, std::stop_token stop) {
        const std::optional<SubtitleGenQueueRow> row = rowOf(key);
        // Rows cancelled while they waited are still in the pool's key list and are skipped here.
        if (!row || isFinishedRowStatus(row->status) || cancelAsked(key)) return;
        // From here on the row is no longer queued, so cancelRow asks the run to stop instead of
        // finishing the row itself.
        changeRow(key, [](SubtitleGenQueueRow& r) { r.status = SubtitleGenJobStatus::starting; });
        // Heard on the downloader's thread, possibly after the run: it holds the state, not the run.
        const auto downloadProgress = [self = shared_from_this(), key](qint64 received, qint64 total) {
            self->changeRow(key, [&](SubtitleGenQueueRow& r) {
                r.status = SubtitleGenJobStatus::downloading;
                r.bytesReceived = received;
                r.bytesTotal = total;
                if (!r.startedAt) r.startedAt = QDateTime::currentDateTimeUtc();
            });
        };
        // Blocks this worker until the run ends. The cancel check is polled by key, so it works
        // even while the row has no job id.
        const GenerationRunOutcome outcome = runGenerationRequest(
            context, row->request, row->jobId, [&](const SubtitleGenEvent& event) { applyEvent(key, event); },
            downloadProgress, [&] { return cancelAsked(key); }, stop);
        switch (outcome.status) {
            case GenerationRunStatus::completed:
                // A cancel that comes too late does not matter here: the row is not finished yet,
                // so it ends as completed with its saved path.
                changeRow(key, [&](SubtitleGenQueueRow& r) {
                    r.status = SubtitleGenJobStatus::completed;
                    r.savedPath = outcome.savedPath;
                    r.finishedAt = QDateTime::currentDateTimeUtc();
                });
                raiseNotification(QStringLiteral("subtitleGenerationComplete"),
                                  nlohmann::ordered_json{{"file", row->request.videoPath.toStdString()}});
                break;
            case GenerationRunStatus::failed:
                changeRow(key, [&](SubtitleGenQueueRow& r) {
                    r.status = SubtitleGenJobStatus::failed;
                    // Replaces the text that an earlier failed chunk may have left.
                    r.detailText = outcome.detail;
                    r.phaseText.reset();
                    r.jobId = outcome.jobId;
                });
                break;
            case GenerationRunStatus::cancelled:
                // Must come before finishCancelled, which freezes the row and marks the job whose
                // id it finds there.
                changeRow(key, [&](SubtitleGenQueueRow& r) { r.jobId = outcome.jobId; });
                finishCancelled(key);
                break;
            // The application is shutting down. Neither the row nor the store is changed here, so
            // the job can be resumed later.
            case GenerationRunStatus::stopped:
                break;
        }
    }

    // Workers share one cursor over the keys, so rows start in list order.
    void runPool(std::vector<QString> keys, int workers, bool persist) {
        auto cursor = std::make_shared<std::atomic<std::size_t>>(0);
        auto shared = std::make_shared<const std::vector<QString>>(std::move(keys));
        // No more threads than rows: 4 workers for 3 files start 3.
        const int count = std::min<int>(workers, static_cast<int>(shared->size()));
        // Even the preparation runs on its own thread, so the caller does not wait for the
        // database.
        startThread([self = shared_from_this(), shared, cursor, count, persist](std::stop_token stop) {
            // Every row goes through persistJob before the first run starts, so files still
            // waiting can be resumed after a restart. A shutdown in the middle returns without
            // starting any worker.
            if (persist) {
                QSet<qint64> taken = self->activeJobIds();
                for (const QString& key : *shared) {
                    if (stop.stop_requested()) return;
                    self->persistJob(key, taken);
                }
            }
            for (int i = 0; i < count; ++i) {
                self->startThread([self, shared, cursor](std::stop_token workerStop) {
                    // The increment claims an index for exactly one worker: with two of them one
                    // gets 0 and the other 1, and whoever ends first takes 2.
                    for (std::size_t at = (*cursor)++; at < shared->size() && !workerStop.stop_requested();
                         at = (*cursor)++) {
                        self->runRow((*shared)[at], workerStop);
                    }
                });
            }
        });
    }

    // The stored unfinished jobs, oldest first, as queued rows.
    void resume(std::optional<std::vector<SubtitleGenJob>> jobs) {
        // Without a given list the unfinished jobs are read from the database.
        if (!jobs) {
            const auto loaded = context.service->database().run(
                [](DbSession& session) { return unfinishedSubtitleJobs(session); });
            if (!loaded) {
                qWarning().noquote() << QStringLiteral("[subtitle-queue] unfinished jobs could not be read: %1")
                                            .arg(loaded.error().message);
                return;
            }
            jobs = *loaded;
        }
        std::stable_sort(jobs->begin(), jobs->end(),
                         [](const SubtitleGenJob& a, const SubtitleGenJob& b) { return a.createdAt < b.createdAt; });
        // Jobs that are running or already have an unfinished row are left out, so asking to
        // resume twice does not list them twice.
        const QSet<qint64> active = activeJobIds();
        std::vector<SubtitleGenQueueRow> made;
        for (const SubtitleGenJob& job : *jobs) {
            if (active.contains(job.id) || !isUnfinishedSubtitleJobStatus(job.status.value())) continue;
            // A job whose video has gone is closed as failed and gets no row.
            if (!QFileInfo(job.audioPath).isFile()) {
                (void)store().failJob(job.id, QStringLiteral("The file is no longer at %1").arg(job.audioPath));
                continue;
            }
            // Unreadable settings do not drop the job: the row then uses automatic language, no
            // translation and the model id stored beside the settings.
            const std::optional<SubtitleGenSettings> settings = parseSubtitleGenSettings(job.settingsJson);
            SubtitleGenQueueRow row;
            row.request.mediaItemId = job.mediaItemId;
            row.request.videoPath = job.audioPath;
            row.request.displayTitle = QFileInfo(job.audioPath).fileName();
            row.request.languageCode = settings ? settings->transcribe.language.value_or(QString()) : QString();
            row.request.languageLabel =
                row.request.languageCode.isEmpty() ? QStringLiteral("Auto") : row.request.languageCode.toUpper();
            row.request.translate = settings && settings->transcribe.translate;
            const QString model = settings ? settings->modelProfileId : job.modelProfileId;
            if (!model.isEmpty()) row.request.modelProfileId = model;
            row.jobId = job.id;
            made.push_back(std::move(row));
        }
        if (made.empty()) return;
        qInfo().noquote() << QStringLiteral("[subtitle-queue] resuming %1 persisted subtitle job(s)").arg(made.size());
        // One worker, so resumed jobs run one after another. Nothing needs persisting, as each row
        // already carries its job id.
        runPool(addRows(std::move(made)), 1, false);
    }

    void cancelRow(const QString& key) {
        std::optional<qint64> jobId;
        bool wasQueued = false;
        {
            const std::lock_guard lock(mutex);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.key == key; });
            if (row == rows.end() || isFinishedRowStatus(row->status)) return;
            // Set under the same lock as the status, and needed for queued rows too: a worker or
            // persistJob may already have copied the row and will look here next.
            cancelled.insert(key);
            wasQueued = row->status == SubtitleGenJobStatus::queued;
            // No run will report on a waiting row, so it is finished on the spot. A started row
            // only shows the request and is finished by runRow when its run returns.
            if (wasQueued) {
                row->status = SubtitleGenJobStatus::cancelled;
                row->phaseText.reset();
            } else {
                row->cancelRequested = true;
            }
            jobId = row->jobId;
        }
        publish();
        // Without an id there is no job to mark yet; persistJob checks for the cancel again after
        // it has made one.
        if (!jobId) return;
        if (!wasQueued) context.service->requestCancel(*jobId);
        // The store is written on a thread of its own, since the caller may be the UI thread.
        startThread([self = shared_from_this(), id = *jobId](std::stop_token) { markJobCancelled(self->store(), id); });
    }
};

SubtitleGenerationQueue::SubtitleGenerationQueue(GenerationContext context, QObject* parent)
    : QObject(parent), state_(std::make_shared<SubtitleGenerationQueueState>(std::move(context))) {
    // Needs no lock, because no thread has been started yet.
    state_->front = this;
}

SubtitleGenerationQueue::~SubtitleGenerationQueue() {
    {
        const std::lock_guard lock(state_->frontMutex);
        // Detached first, so threads that are still ending cannot post to an object being
        // destroyed.
        state_->front = nullptr;
    }
    state_->shutdown.request_stop();
    std::unique_lock lock(state_->threadsMutex);
    // The wait releases the lock so that ending threads can lower the count. After 10 seconds it
    // gives up; threads still running hold the state themselves.
    if (!state_->threadsDone.wait_for(lock, std::chrono::seconds(10), [this] { return state_->threads == 0; }))
        qWarning().noquote() << "[subtitle-queue] some generation threads are still ending";
}

std::vector<SubtitleGenQueueRow> SubtitleGenerationQueue::rows() const {
    const std::lock_guard lock(state_->mutex);
    return state_->rows;
}

int SubtitleGenerationQueue::enqueueSubtitleGeneration(const std::vector<SubtitleGenRequest>& requests, bool parallel) {
    if (requests.empty()) return 0;
    std::vector<SubtitleGenQueueRow> made;
    for (const SubtitleGenRequest& request : requests) {
        SubtitleGenQueueRow row;
        row.request = request;
        made.push_back(std::move(row));
    }
    // Only a parallel request uses the configured number of files at once.
    const int workers = parallel ? state_->context.defaults().filesAtOnce : 1;
    // The rows are listed and published before any job is created. The returned count says how
    // many requests were queued, not how many succeed.
    state_->runPool(state_->addRows(std::move(made)), workers, true);
    return static_cast<int>(requests.size());
}

void SubtitleGenerationQueue::resumeSubtitleJobs(std::optional<std::vector<SubtitleGenJob>> jobs) {
    // Captures the state rather than this, as the thread may still run after the queue is gone.
    state_->startThread([state = state_, jobs = std::move(jobs)](std::stop_token) mutable {
        state->resume(std::move(jobs));
    });
}

void SubtitleGenerationQueue::cancelQueuedRow(const QString& key) {
    state_->cancelRow(key);
}

void SubtitleGenerationQueue::cancelAllRows() {
    std::vector<QString> queued;
    std::vector<QString> started;
    for (const SubtitleGenQueueRow& row : rows()) {
        if (isFinishedRowStatus(row.status)) continue;
        (row.status == SubtitleGenJobStatus::queued ? queued : started).push_back(row.key);
    }
    // Waiting rows go first; otherwise a worker freed by a cancelled run could start the next one
    // before its turn to be cancelled came. Rows that finish in the meantime are skipped by
    // cancelRow.
    for (const QString& key : queued) state_->cancelRow(key);
    for (const QString& key : started) state_->cancelRow(key);
}

void SubtitleGenerationQueue::clearFinishedRows() {
    {
        const std::lock_guard lock(state_->mutex);
        std::vector<SubtitleGenQueueRow> kept;
        for (SubtitleGenQueueRow& row : state_->rows) {
            if (isFinishedRowStatus(row.status)) {
                // The cancel mark goes with its row, or the set would keep growing. Marks of
                // unfinished rows stay, since their runs still ask for them.
                state_->cancelled.remove(row.key);
            } else {
                kept.push_back(std::move(row));
            }
        }
        state_->rows = std::move(kept);
    }
    state_->publish();
}

QSet<qint64> SubtitleGenerationQueue::activeJobIds() const {
    return state_->activeJobIds();
}

std::shared_ptr<SubtitleGenService> SubtitleGenerationQueue::service() const {
    return state_->context.service;
}

}  // namespace vlx
