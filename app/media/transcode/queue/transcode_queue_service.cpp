/*
 * Runs transcode jobs on a thread pool while the list, the bookkeeping and the signals stay on the
 * service's own thread. A request is prepared on a worker, gets a free output name and a number,
 * is stored, and then waits in `jobs_` until pumpQueue starts it. The run works on copies, hands
 * each change back as a queued call, and ends in finishRun, which frees the slot and pumps again.
 * `running_`, `cancelTokens_` and `runs_` describe the same runs and must be filled and emptied
 * together. Rows are written through persist, which holds back further writes while a job's first
 * insert is under way.
 */
#include "app/media/transcode/queue/transcode_queue_service.h"

#include "app/core/guarded_continuation.h"
#include "app/core/path_helpers.h"
#include "app/media/transcode/queue/transcode_job_run.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace vlx {

namespace {

EncoderLoadQuery systemEncoderLoadQuery() {
    return [] { return queryEncoderLoad(ProcessRunner()); };
}

using EnqueueResult = Result<TranscodeJob, EnqueueError>;

EnqueueResult refusedWith(EnqueueError error) {
    return tl::make_unexpected(std::move(error));
}

}  // namespace

// The database must be set, since the store is bound to it at once. The other gaps filled here get
// working defaults, so later code can call them without checking.
TranscodeQueueService::TranscodeQueueService(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      store_(*deps_.database),
      engine_(deps_.engine),
      encoderLoad_(deps_.encoderLoad ? deps_.encoderLoad : systemEncoderLoadQuery()) {
    if (!deps_.threads) deps_.threads = QThreadPool::globalInstance();
    if (!deps_.capabilities) deps_.capabilities = [] { return GpuCapabilityReport::empty(); };
    if (!deps_.hdrFormatOf) {
        // Captures the database pointer and not the service, because this is called from worker
        // threads during preparation and runs.
        deps_.hdrFormatOf = [database = deps_.database](const QString& path) {
            return storedHdrFormatOf(*database, path);
        };
    }
}

TranscodeQueueService::~TranscodeQueueService() {
    // A run not yet begun on the pool is run here by waitForFinished; its end
    // reaches finishRun only as a later event, which goes with the service.
    for (const auto& stop : std::as_const(cancelTokens_)) stop->request_stop();
    const QList<QFuture<TranscodeJob>> runs = runs_.values();
    for (QFuture<TranscodeJob> run : runs) run.waitForFinished();
    // These tasks use the store or the database, some of them through `this`, so they must end
    // before the members are destroyed.
    const QList<QFuture<void>> tasks = workerTasks_;
    for (QFuture<void> read : tasks) read.waitForFinished();
}

// Hands out values, not the shared jobs, so a receiver can keep the list while the jobs go on
// changing.
std::vector<TranscodeJob> TranscodeQueueService::snapshot() const {
    std::vector<TranscodeJob> copies;
    copies.reserve(jobs_.size());
    for (const TranscodeJobPtr& job : jobs_) copies.push_back(*job);
    return copies;
}

std::optional<QString> TranscodeQueueService::transcodeStateLabel(const QString& path) const {
    // The starting keys cover files still being prepared, which have no job in the list yet.
    return vlx::transcodeStateLabel(snapshot(), startingKeys_, path);
}

// Publishes the list, then writes rows: the given job's, or those of the running jobs when none is
// given. Waiting jobs are not rewritten in the second case.
void TranscodeQueueService::notifyJobsChanged(const TranscodeJobPtr& job) {
    Q_EMIT jobsChanged(snapshot());
    if (job) {
        persist(job);
        return;
    }
    for (const TranscodeJobPtr& running : running_) persist(running);
}

// A job without a row is inserted once; writes asked for meanwhile wait for
// its id, so a job never gets two rows.
QFuture<void> TranscodeQueueService::persist(const TranscodeJobPtr& job) {
    // However many writes are asked for during the insert, one mark is enough, as the follow-up
    // writes the job as it stands by then. The future returned here is ready at once and does not
    // mean that the state has been stored.
    if (!job->dbId && inserting_.contains(job.get())) {
        dirty_.insert(job.get());
        return QtFuture::makeReadyFuture();
    }
    const bool inserting = !job->dbId;
    if (inserting) inserting_.insert(job.get());
    QFuture<std::optional<qint64>> write = store_.persistItem(*job);
    if (!inserting) return QFuture<void>(write);
    return thenOnThreadOf(this, write, [this, job](std::optional<qint64> id) {
        // Must come before the follow-up write. If the insert failed there is still no id, and a
        // leftover mark would make persist wait for an insert that is no longer running; with it
        // removed, the follow-up tries the insert again.
        inserting_.remove(job.get());
        if (id && !job->dbId) job->dbId = *id;
        if (dirty_.remove(job.get())) (void)persist(job);  // the later state; nobody waits for it
    });
}

// New entries go to the end, behind the jobs already listed, and the list order is what
// `earlierJobs` is later built from.
void TranscodeQueueService::appendJobs(std::vector<TranscodeJob> jobs) {
    for (TranscodeJob& job : jobs) jobs_.push_back(std::make_shared<TranscodeJob>(std::move(job)));
}

QFuture<void> TranscodeQueueService::loadFromDb() {
    QFuture<std::vector<TranscodeJob>> read =
        QtConcurrent::run(deps_.threads, [this] { return store_.loadFromDb(); });
    workerTasks_.append(QFuture<void>(read));
    return thenOnThreadOf(this, read, [this](std::vector<TranscodeJob> restored) {
        // Read before the move, since the vector's content cannot be relied on afterwards.
        const bool any = !restored.empty();
        appendJobs(std::move(restored));
        if (any) Q_EMIT jobsChanged(snapshot());
        scheduleAutoResume();
    });
}

QFuture<void> TranscodeQueueService::adoptPersisted() {
    // The ids are collected here because `jobs_` belongs to this thread; the worker gets its own
    // copy. They keep rows that already have a job from being adopted a second time.
    QSet<qint64> held;
    for (const TranscodeJobPtr& job : jobs_) {
        if (job->dbId) held.insert(*job->dbId);
    }
    QFuture<std::vector<TranscodeJob>> read =
        QtConcurrent::run(deps_.threads, [this, held] { return store_.adoptPersisted(held); });
    workerTasks_.append(QFuture<void>(read));
    return thenOnThreadOf(this, read, [this](std::vector<TranscodeJob> adopted) {
        appendJobs(std::move(adopted));
        Q_EMIT jobsChanged(snapshot());
        // Adopted jobs may start at once, without the delay that restored ones get.
        beginProcessing();
    });
}

bool TranscodeQueueService::anyRecentJob() const {
    // One reading of the clock serves the whole list, so all jobs are measured against the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const TranscodeJobPtr& job) { return isRecentQueuedJob(*job, now); });
}

// Announces the pending resume first and starts only after the delay. The jobs are tested again
// then, because they may have been cancelled or have grown too old. The test only decides whether
// processing begins; pumpQueue then picks from the whole list.
void TranscodeQueueService::scheduleAutoResume() {
    if (anyRecentJob()) {
        autoResumePending_ = true;
        notifyJobsChanged();
    }
    QTimer::singleShot(deps_.autoResumeDelay, this, [this] {
        autoResumePending_ = false;
        if (anyRecentJob()) {
            beginProcessing();
        } else {
            notifyJobsChanged();
        }
    });
}

void TranscodeQueueService::beginProcessing() {
    // Set before pumping, because the loop in pumpQueue starts nothing while this is false.
    processingActive_ = true;
    pumpQueue();
}

// Keeps the limit within 1 to 4, so 0 becomes 1 and 9 becomes 4. Raising it starts more jobs at
// once if the queue is active. Lowering it stops nothing: going from 3 to 1 with three runs under
// way, the next job starts only when all three have ended.
void TranscodeQueueService::setRunningLimit(int limit) {
    const int clamped = std::clamp(limit, 1, 4);
    if (clamped == runningLimit_) return;
    runningLimit_ = clamped;
    if (processingActive_) pumpQueue();
}

// Fills the free slots. Each startRun adds to `running_`, which is what brings the loop to its
// end.
void TranscodeQueueService::pumpQueue() {
    while (processingActive_ && static_cast<int>(running_.size()) < runningLimit_) {
        const TranscodeJobPtr next = pickNextQueuedJob(jobs_, running_);
        if (!next) break;
        startRun(next);
    }
    // With nothing running and nothing to start, the queue goes idle; jobs added later need
    // beginProcessing to wake it.
    if (running_.empty()) processingActive_ = false;
}

void TranscodeQueueService::startRun(const TranscodeJobPtr& job) {
    auto stop = std::make_shared<std::stop_source>();
    // From here until finishRun the token marks the job as in progress: cancelJob stops it through
    // the token, and removeJobs leaves it alone.
    running_.push_back(job);
    cancelTokens_.insert(job.get(), stop);
    job->status = TranscodeStatus::running;
    // Comes after the job has joined `running_`, whose size is passed to the sampler.
    followEncoderLoad();

    TranscodeRunEnvironment environment;
    environment.database = deps_.database;
    environment.engine = &engine_;
    environment.locator = deps_.locator;
    environment.settings = deps_.settings;
    environment.followUps = deps_.followUps;
    environment.hdrFormatOf = deps_.hdrFormatOf;
    environment.hardwareEncoderProven = deps_.hardwareEncoderProven;
    // Copies the jobs ahead of this one, whatever their status, and stops at the job itself: the
    // third in the list gets the first two. They are copies because the worker reads them while
    // this thread may change the originals.
    for (const TranscodeJobPtr& earlier : jobs_) {
        if (earlier == job) break;
        environment.earlierJobs.push_back(*earlier);
    }
    // Runs on the worker: each change is handed to this thread in order,
    // ahead of the run's end.
    environment.changed = [this, job](const TranscodeJob& changed) {
        QMetaObject::invokeMethod(
            this,
            [this, job, changed] {
                // The load figures are the sampler's, never the run's.
                const std::optional<int> encoderLoad = job->encoderLoadPercent;
                const std::optional<int> decoderLoad = job->decoderLoadPercent;
                *job = changed;
                job->encoderLoadPercent = encoderLoad;
                job->decoderLoadPercent = decoderLoad;
                notifyJobsChanged(job);
            },
            Qt::QueuedConnection);
    };
    const auto capabilities = deps_.capabilities;
    // The job is copied now, with its status already set to running, so the worker never touches
    // the shared one.
    QFuture<TranscodeJob> run = QtConcurrent::run(
        deps_.threads, [queued = *job, environment = std::move(environment), capabilities, token = stop->get_token()]() mutable {
            try {
                // Called on the worker and inside the try, so a standard exception thrown by the
                // capability check fails this job like one from the run itself.
                environment.capabilities = capabilities();
                return runQueueJob(queued, environment, token);
            } catch (const std::exception& error) {
                qWarning().noquote() << QStringLiteral("TranscodeQueueService: job %1 stopped: %2")
                                            .arg(queued.jobNumber)
                                            .arg(QString::fromUtf8(error.what()));
                // The run was given its own copy, so `queued` still holds the job as it was at the
                // start; only the status and the message tell of the failure.
                queued.status = TranscodeStatus::failed;
                queued.errorMessage = QString::fromUtf8(error.what());
                return queued;
            }
        });
    // Kept so that the destructor can wait for the run.
    runs_.insert(job.get(), run);
    continueOnThreadOf(this, run, [this, job](const TranscodeJob& ended) { finishRun(job, ended); });
    // Publishes the running state and writes it to the row, once the run is fully registered.
    notifyJobsChanged(job);
}

// Closes a run, however it ended. The final state is taken over and the job leaves the bookkeeping
// before pumpQueue is called, so the slot counts as free and the next run's `earlierJobs` already
// shows this result.
void TranscodeQueueService::finishRun(const TranscodeJobPtr& job, const TranscodeJob& ended) {
    *job = ended;
    // The load figures describe a run in progress, so they must not stay on a job that has ended.
    job->encoderLoadPercent.reset();
    job->decoderLoadPercent.reset();
    job->encodesOnGpu.reset();
    std::erase(running_, job);
    cancelTokens_.remove(job.get());
    runs_.remove(job.get());
    followEncoderLoad();
    notifyJobsChanged(job);
    pumpQueue();
}

// Called whenever the number of running jobs changes, down to 0 after the last one. A sample is
// not tied to one job: every running job gets the same figures.
void TranscodeQueueService::followEncoderLoad() {
    encoderLoad_.followRunningJobs(static_cast<int>(running_.size()), [this](EncoderLoad load) {
        // Shown with the next publication of the list.
        for (const TranscodeJobPtr& running : running_) {
            running->encoderLoadPercent = load.encoderPercent;
            running->decoderLoadPercent = load.decoderPercent;
        }
    });
}

// A running job is only asked to stop; it stays in the list until its run ends, so true does not
// mean that it has already ended. A waiting job leaves the list at once. An unknown or finished
// job gives false.
bool TranscodeQueueService::cancelJob(int jobNumber) {
    const auto found = std::find_if(jobs_.begin(), jobs_.end(),
                                    [&](const TranscodeJobPtr& job) { return job->jobNumber == jobNumber; });
    if (found == jobs_.end()) return false;
    const TranscodeJobPtr job = *found;
    if (const auto stop = cancelTokens_.value(job.get())) {
        stop->request_stop();
        return true;
    }
    if (job->status != TranscodeStatus::queued && job->status != TranscodeStatus::pending) return false;
    // `found` is invalid after this, which is why the shared pointer was copied out above.
    jobs_.erase(found);
    markJobCancelled(job);
    Q_EMIT jobsChanged(snapshot());
    return true;
}

// One file may be in preparation under several add keys and is still listed once; sorting keeps
// the order independent of the container's.
QStringList TranscodeQueueService::pathsBeingSetUp() const {
    QStringList paths = pendingAddKeys_.values();
    paths.sort();
    paths.removeDuplicates();
    return paths;
}

// A duplicate has the same file, profile, output mode and version tag, where no tag equals an
// empty one. The same file with another profile may therefore be queued beside it. Adds still in
// preparation are checked through their key, as they are not in `jobs_` yet.
std::optional<EnqueueError> TranscodeQueueService::duplicateOf(const TranscodeEnqueueRequest& request) const {
    const QString key = transcodePathKey(request.inputPath);
    const QString tag = request.versionTag.value_or(QString());
    const bool queuedAlready = std::any_of(jobs_.begin(), jobs_.end(), [&](const TranscodeJobPtr& job) {
        return job->profileId == request.profile.id && job->outputMode == request.outputMode &&
               job->versionTag.value_or(QString()) == tag && transcodePathKey(job->inputPath) == key &&
               isActiveTranscodeStatus(job->status);
    });
    if (!queuedAlready && !pendingAddKeys_.contains(transcodeAddKey(request))) return std::nullopt;
    const QString label = transcodeStateLabel(request.inputPath).value_or(QStringLiteral("Starting…"));
    return EnqueueError{EnqueueRefusal::alreadyQueued,
                        QStringLiteral("This file is already being converted (%1)").arg(label.toLower())};
}

Result<QString, EnqueueError> TranscodeQueueService::freeOutputFor(const QString& onDiskInput,
                                                                  const TranscodeProfile& profile,
                                                                  TranscodeOutputMode mode,
                                                                  const std::optional<QString>& versionTag) const {
    // The output paths of all listed jobs count as taken, since a waiting job's file does not
    // exist on disk yet and a look at the folder alone would miss it.
    QSet<QString> outputs;
    for (const TranscodeJobPtr& job : jobs_) outputs.insert(transcodePathKey(job->outputPath));
    if (std::optional<QString> output = outputPathFor(onDiskInput, profile, mode, versionTag, outputs)) return *output;
    return tl::make_unexpected(EnqueueError{EnqueueRefusal::noFreeName,
                                            QStringLiteral("Kept your original: every name for the converted file "
                                                           "beside it is taken, so it was not queued.")});
}

// Refuses a duplicate at once; otherwise the future finishes when the job has been refused or its
// first row write has ended, not when the conversion is done.
QFuture<EnqueueResult> TranscodeQueueService::enqueue(const TranscodeEnqueueRequest& request) {
    if (std::optional<EnqueueError> duplicate = duplicateOf(request)) {
        return QtFuture::makeReadyFuture(refusedWith(std::move(*duplicate)));
    }
    const QString pathKey = transcodePathKey(request.inputPath);
    const QString addKey = transcodeAddKey(request);
    // Both keys are entered before the worker starts, so a second identical request made meanwhile
    // is refused.
    startingKeys_.insert(pathKey);
    pendingAddKeys_.insert(addKey, request.inputPath);
    Q_EMIT jobsChanged(snapshot());

    auto promise = std::make_shared<QPromise<EnqueueResult>>();
    promise->start();
    QFuture<EnqueueResult> result = promise->future();
    TranscodeIntakeEnvironment environment{deps_.locator, GpuCapabilityReport::empty(), deps_.hdrFormatOf};
    const auto capabilities = deps_.capabilities;
    const QFuture<EnqueueResult> prepare =
        QtConcurrent::run(deps_.threads, [request, environment, capabilities]() mutable {
            // Replaces the empty report given above, on the worker, so the caller's thread does
            // not wait for the check.
            environment.capabilities = capabilities();
            return prepareTranscodeJob(request, environment);
        });
    continueOnThreadOf(this, prepare, [this, request, pathKey, addKey, promise](EnqueueResult prepared) {
        // Every outcome handled here ends through this step. Without it the add key would remain,
        // and further identical requests would be refused as duplicates.
        const auto settle = [this, pathKey, addKey, promise](EnqueueResult outcome) {
            startingKeys_.remove(pathKey);
            pendingAddKeys_.remove(addKey);
            Q_EMIT jobsChanged(snapshot());
            promise->addResult(std::move(outcome));
            promise->finish();
        };
        if (!prepared) return settle(std::move(prepared));
        // The name is chosen on this thread, in the same step that adds the job to the list. Of
        // two files prepared at the same time, the second therefore sees the first one's output
        // path as taken.
        const Result<QString, EnqueueError> output = freeOutputFor(
            resolveOnDiskCase(request.inputPath), request.profile, request.outputMode, request.versionTag);
        if (!output) return settle(refusedWith(output.error()));
        prepared->outputPath = *output;
        // Taken only once the request has passed its checks, so a refused one uses up no number.
        prepared->jobNumber = store_.takeJobNumber();
        const auto job = std::make_shared<TranscodeJob>(std::move(*prepared));
        jobs_.push_back(job);
        // Continues even when the insert failed: the job is then still accepted and can run, and
        // the notification below tries to store it again.
        continueOnThreadOf(this, persist(job), [this, job, settle] {
            settle(*job);
            notifyJobsChanged(job);
            beginProcessing();
        });
    });
    return result;
}

}  // namespace vlx
