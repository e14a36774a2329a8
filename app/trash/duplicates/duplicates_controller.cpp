/*
 * Runs duplicate scans and copy deletions on thread pools and reports them as whole
 * DuplicatesState values: each step copies state_, changes the copy and hands it to publish.
 * Results come back through continueOnThreadOf, so the queue, the current run and the state change
 * on the controller's own thread. A delete goes from requestDelete through the credential check to
 * queueDelete; drainDeleteQueue starts it, and finishRun answers the caller and drains again.
 * Scans loop between startScanPass and endScanPass until no further pass is asked for. Every
 * pooled future goes through keepUntilDone, because the destructor has to wait for it.
 */
#include "app/trash/duplicates/duplicates_controller.h"

#include "app/core/error_handlers.h"
#include "app/core/guarded_continuation.h"
#include "app/core/processing_center.h"
#include "app/core/unavailable_action.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_group_rows.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"

#include <QDebug>
#include <QDir>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace vlx {
namespace {

const QString kWaitingToDelete = QStringLiteral("Waiting to delete");

// True means the key is stored afterwards, so a key already there counts as success without a
// write. False comes only from a failed store.
bool addGroupAck(SettingsStore& settings, const QString& key) {
    QSet<QString> keys = loadDuplicateAcks(settings);
    if (keys.contains(key)) return true;
    keys.insert(key);
    return storeDuplicateAcks(settings, keys);
}

bool removeGroupAck(SettingsStore& settings, const QString& key) {
    QSet<QString> keys = loadDuplicateAcks(settings);
    // QSet::remove returns false for a missing key; the wanted result already holds then, so
    // nothing is written.
    if (!keys.remove(key)) return true;
    return storeDuplicateAcks(settings, keys);
}

// Paths are told apart exactly: on Linux "a.mkv" and "A.mkv" are two files.
QString deleteKey(const DuplicateDeleteJob& job) {
    // Cleaning the path makes different spellings of one path equal: "/m/./a.mkv" and "/m/a.mkv"
    // give the same key.
    return QDir::cleanPath(job.copy.path);
}

}  // namespace

DuplicatesController::DuplicatesController(DuplicatesControllerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // A single thread is what makes the credential checks finish in the order they were asked for.
    credentialChecks_.setMaxThreadCount(1);
    state_ = applyCachedScan(state_, services_.cache);
    // With no groups in the memory cache, the saved scan is read from the database in the
    // background, so construction doesn't wait for it.
    if (!state_.groups) restoreCacheIntoState();
}

DuplicatesController::~DuplicatesController() {
    // The stop has to be requested before the wait; the other way round, the wait would last until
    // a running delete had gone through all its copies.
    stop_.request_stop();
    for (QFuture<void>& work : workInFlight_) work.waitForFinished();
}

DuplicateDeleteServices DuplicatesController::deleteServices() const {
    // The values are matched to the fields by position, so their order must follow the declaration
    // of DuplicateDeleteServices.
    return DuplicateDeleteServices{
        services_.database,       services_.settings, services_.audit,
        services_.processing,     services_.storage,  [](const DuplicateGroup& group) { return rowTitle(group); },
        services_.rescueSubtitles};
}

void DuplicatesController::keepUntilDone(QFuture<void> work) {
    // Dropping finished futures on every call keeps the list from growing for as long as the
    // controller lives.
    workInFlight_.removeIf([](const QFuture<void>& earlier) { return earlier.isFinished(); });
    workInFlight_ << std::move(work);
}

void DuplicatesController::publish(DuplicatesState next) {
    state_ = std::move(next);
    Q_EMIT stateChanged();
}

void DuplicatesController::publishCachedScan(DuplicatesState next) {
    publish(applyCachedScan(std::move(next), services_.cache));
}

void DuplicatesController::restoreCacheIntoState() {
    DuplicatesState loading = state_;
    loading.loading = true;
    publish(std::move(loading));
    DuplicateScanCache& cache = services_.cache;
    LibraryDatabase& database = services_.database;
    // The task captures the cache and the database, not the controller, so it never touches state_
    // from a pool thread.
    const QFuture<bool> restored =
        QtConcurrent::run(&services_.pool, [&cache, &database] { return cache.restore(database); });
    keepUntilDone(QFuture<void>(restored));
    continueOnThreadOf(this, restored, [this](bool) {
        // Starts from the state as it is now, not from the copy made before loading, so changes
        // published in the meantime are kept.
        DuplicatesState loaded = state_;
        loaded.loading = false;
        publishCachedScan(std::move(loaded));
    });
}

void DuplicatesController::refreshFromCache() {
    // During a pass the request is dropped; endScanPass takes the cache into the state itself when
    // the pass succeeds.
    if (!state_.scanning) publishCachedScan(state_);
}

// All callers during a scan share one promise. Three calls during a running pass set the same flag
// three times and lead to one more pass, after which all their futures finish together.
QFuture<void> DuplicatesController::scan() {
    if (scanInFlight_) {
        rescan_ = true;
        return scanInFlight_->future();
    }
    scanInFlight_ = std::make_shared<QPromise<void>>();
    scanInFlight_->start();
    const QFuture<void> done = scanInFlight_->future();
    startScanPass();
    return done;
}

void DuplicatesController::startScanPass() {
    // Cleared before the pass starts, so a request that arrives while it runs is seen by
    // endScanPass and isn't lost.
    rescan_ = false;
    DuplicatesState scanning = state_;
    scanning.scanning = true;
    scanning.scanError.reset();
    publish(std::move(scanning));
    const QFuture<std::optional<QString>> pass =
        QtConcurrent::run(&services_.pool, [scanPass = services_.scanPass]() -> std::optional<QString> {
            try {
                return scanPass();
            } catch (...) {
                // A throw becomes the same kind of error text a failed pass returns, so
                // endScanPass has one failure path and is still reached.
                return exceptionText(std::current_exception());
            }
        });
    keepUntilDone(QFuture<void>(pass));
    continueOnThreadOf(this, pass, [this](const std::optional<QString>& error) { endScanPass(error); });
}

void DuplicatesController::endScanPass(const std::optional<QString>& error) {
    DuplicatesState next = state_;
    next.scanning = false;
    // A failed pass publishes without reading the cache, so the groups shown before stay beside
    // the error.
    if (error) {
        qWarning().noquote() << QStringLiteral("DuplicatesController.scan: ") + *error;
        next.scanError = error;
        publish(std::move(next));
    } else {
        publishCachedScan(std::move(next));
    }
    // The promise stays open across the extra pass: whoever asked during the first one must wait
    // for a scan that began after the request.
    if (rescan_) {
        startScanPass();
        return;
    }
    // The member is emptied before the promise finishes, so a scan asked for in reaction to the
    // finish starts a new pass and doesn't join one that has ended.
    const std::shared_ptr<QPromise<void>> finished = std::move(scanInFlight_);
    scanInFlight_.reset();
    finished->finish();
}

QFuture<DuplicateDeleteResult> DuplicatesController::requestDelete(const std::vector<DuplicateDeleteJob>& jobs,
                                                                   const QString& credential) {
    // An empty request succeeds at once with an empty result, without checking the credential.
    if (jobs.empty()) return QtFuture::makeReadyFuture(DuplicateDeleteResult{});
    const auto answer = std::make_shared<QPromise<DuplicateDeleteResult>>();
    answer->start();
    // The check hashes the entry and reads and writes the secure store, which
    // may wait for its lock: never on the UI thread. The checks run one at a
    // time in the order asked, so the requests are queued in that order.
    const QFuture<DuplicateDeleteResult> checked =
        QtConcurrent::run(&credentialChecks_, [accepted = services_.credentialAccepted, credential] {
            DuplicateDeleteResult refusal;
            // Without a check function the request is refused as uncheckable; it must never count
            // as accepted.
            if (!accepted) {
                refusal.credentialCheckFailed = true;
                refusal.error = notInThisBuildReason();
                return refusal;
            }
            try {
                if (!accepted(credential)) refusal.wrongCredential = true;
            } catch (...) {
                refusal.credentialCheckFailed = true;
                refusal.error = exceptionText(std::current_exception());
                qWarning().noquote() << QStringLiteral("DuplicatesController: credential check failed: ") +
                                            *refusal.error;
            }
            return refusal;
        });
    keepUntilDone(QFuture<void>(checked));
    // The only way into queueDelete: both refusals answer here, so no copy is queued before its
    // credential was accepted. The jobs and the promise are captured by value because
    // requestDelete has returned by now.
    continueOnThreadOf(this, checked, [this, jobs, answer](const DuplicateDeleteResult& refusal) {
        if (refusal.wrongCredential || refusal.credentialCheckFailed) {
            answer->addResult(refusal);
            answer->finish();
            return;
        }
        queueDelete(jobs, answer);
    });
    return answer->future();
}

void DuplicatesController::queueDelete(const std::vector<DuplicateDeleteJob>& jobs,
                                       const std::shared_ptr<QPromise<DuplicateDeleteResult>>& answer) {
    // Built from the remaining copies, not from all jobs of a run, so a copy the current run has
    // finished with can be requested again.
    QSet<QString> beingDeleted;
    if (currentRun_)
        for (const DuplicateDeleteJob& job : currentRun_->remaining) beingDeleted.insert(deleteKey(job));
    for (const Run& waiting : queue_)
        for (const DuplicateDeleteJob& job : waiting.remaining) beingDeleted.insert(deleteKey(job));
    std::vector<DuplicateDeleteJob> accepted;
    for (const DuplicateDeleteJob& job : jobs) {
        const QString key = deleteKey(job);
        if (beingDeleted.contains(key)) continue;
        // Adding each accepted key also drops repeats: a request for a, b, a queues a and b.
        beingDeleted.insert(key);
        accepted.push_back(job);
    }
    // Only a request that lost all its copies is answered as already running. If some are left,
    // they go on, and the result covers just those.
    if (accepted.empty()) {
        DuplicateDeleteResult refusal;
        refusal.alreadyRunning = true;
        answer->addResult(refusal);
        answer->finish();
        return;
    }

    Run run;
    run.number = ++runCounter_;
    run.jobs = accepted;
    run.remaining = std::move(accepted);
    run.promise = answer;
    // Listed as a queued job only when it has to wait behind another run; otherwise
    // drainDeleteQueue starts it straight away. The same number is later passed to
    // executeDeleteRun.
    if (currentRun_)
        services_.processing.queueProcessingJob(deleteRunId(run.number), deleteRunTitle(int(run.jobs.size())));
    queue_.append(std::move(run));
    publishDeleteProgress();
    drainDeleteQueue();
}

void DuplicatesController::drainDeleteQueue() {
    // Keeps to one run at a time. Calling this during a run is harmless, since finishRun calls it
    // again.
    if (currentRun_) return;
    if (queue_.isEmpty()) {
        DuplicatesState idle = state_;
        idle.deleting = false;
        idle.currentName.clear();
        idle.waiting = 0;
        publish(std::move(idle));
        return;
    }
    currentRun_ = queue_.takeFirst();
    DuplicatesState starting = state_;
    starting.deleting = true;
    starting.done = 0;
    starting.total = int(currentRun_->jobs.size());
    starting.currentName.clear();
    publish(std::move(starting));

    // The destructor waits for the run, so the posted calls find this controller
    // (or are dropped with it).
    DuplicatesController* self = this;
    const GuardedPost post(this);
    DuplicateDeleteProgress progress;
    // These callbacks are handed to the pooled run, so they only post; the members are changed
    // when the posted call is carried out.
    progress.stepReported = [self, post](const QString& groupKey, const QString& stepText) {
        post([self, groupKey, stepText] {
            self->currentGroupKey_ = groupKey;
            self->currentStepText_ = stepText;
            self->publishDeleteProgress();
        });
    };
    progress.copyStarted = [self, post](int done, int total, const QString& currentName) {
        post([self, done, total, currentName] {
            // The state is copied inside the posted call, so it includes everything published
            // since the callback fired.
            DuplicatesState next = self->state_;
            next.done = done;
            next.total = total;
            next.currentName = currentName;
            self->publish(std::move(next));
        });
    };
    progress.copyFinished = [self, post](const DuplicateDeleteJob& job) {
        post([self, job] { self->jobFinished(job); });
    };
    const QFuture<DuplicateDeleteResult> finished =
        QtConcurrent::run(&services_.pool, [number = currentRun_->number, jobs = currentRun_->jobs,
                                            services = deleteServices(), progress, stop = stop_.get_token()]() {
            try {
                return executeDeleteRun(number, jobs, services, progress, stop);
            } catch (...) {
                // An exception becomes a result with an error, so finishRun still answers the
                // caller and the next run can start.
                DuplicateDeleteResult failed;
                failed.error = exceptionText(std::current_exception());
                qWarning().noquote() << QStringLiteral("DuplicatesController: delete run failed: ") + *failed.error;
                return failed;
            }
        });
    keepUntilDone(QFuture<void>(finished));
    continueOnThreadOf(this, finished, [this](const DuplicateDeleteResult& result) { finishRun(result); });
}

void DuplicatesController::jobFinished(const DuplicateDeleteJob& job) {
    if (!currentRun_) return;
    auto& remaining = currentRun_->remaining;
    const auto found = std::find_if(remaining.begin(), remaining.end(), [&](const DuplicateDeleteJob& left) {
        // Path and group key must both match, and a single entry is erased. An entry left in the
        // list would keep its group busy and block new requests for that copy until the run ends.
        return left.copy.path == job.copy.path && left.group.key == job.group.key;
    });
    if (found != remaining.end()) remaining.erase(found);
    publishDeleteProgress();
}

void DuplicatesController::finishRun(const DuplicateDeleteResult& result) {
    // The run is moved out and the member reset first: publishDeleteProgress would otherwise still
    // list its copies as busy, and drainDeleteQueue would return without starting the next run.
    Run run = std::move(*currentRun_);
    currentRun_.reset();
    currentGroupKey_.reset();
    currentStepText_.clear();
    DuplicatesState ended = state_;
    // Stays true while runs are waiting, so the state doesn't show an idle moment between two
    // runs.
    ended.deleting = !queue_.isEmpty();
    ended.done = int(run.jobs.size());
    ended.currentName.clear();
    publish(std::move(ended));
    publishDeleteProgress();
    // The caller is answered after the state is published, so code reacting to the future finds
    // the ended run gone from it.
    run.promise->addResult(result);
    run.promise->finish();
    // The last scan still lists the removed files, so a new one is needed. A run that removed
    // nothing leaves the groups as they were.
    if (result.removed() > 0) {
        if (services_.refreshStatistics) services_.refreshStatistics();
        scan();
    }
    drainDeleteQueue();
}

// Rebuilds the busy texts from the remaining lists each time, so a group stops being busy once its
// last copy is done. The waiting number counts copies in queued runs, without the current run:
// queued runs of 3 and 1 copies give 4.
void DuplicatesController::publishDeleteProgress() {
    QHash<QString, QString> busy;
    const auto waitFor = [&busy](const std::vector<DuplicateDeleteJob>& jobs) {
        for (const DuplicateDeleteJob& job : jobs)
            if (!busy.contains(job.group.key)) busy.insert(job.group.key, kWaitingToDelete);
    };
    if (currentRun_) waitFor(currentRun_->remaining);
    int waiting = 0;
    for (const Run& queued : queue_) {
        waitFor(queued.remaining);
        waiting += int(queued.remaining.size());
    }
    // The step text replaces the waiting text only for a group that is still busy; a key left from
    // a group already finished adds nothing.
    if (currentGroupKey_ && busy.contains(*currentGroupKey_)) busy.insert(*currentGroupKey_, currentStepText_);
    DuplicatesState next = state_;
    next.busyTexts = std::move(busy);
    next.waiting = waiting;
    publish(std::move(next));
}

void DuplicatesController::persistCache() {
    DuplicateScanCache& cache = services_.cache;
    LibraryDatabase& database = services_.database;
    keepUntilDone(QtConcurrent::run(&services_.pool, [&cache, &database] { cache.persist(database); }));
}

QFuture<std::map<QString, QStringList>> DuplicatesController::sidecarLanguagesBesideKeepers(
    const std::vector<CopyAndReference>& pairs) {
    const QFuture<std::map<QString, QStringList>> languages =
        QtConcurrent::run(&services_.pool, [pairs] { return vlx::sidecarLanguagesBesideKeepers(pairs); });
    // The qualifier is needed: inside the class the bare name means this method, which hides the
    // free function.
    keepUntilDone(QFuture<void>(languages));
    return languages;
}

bool DuplicatesController::markIntentional(const DuplicateGroup& group) {
    // The acknowledgement is stored before the cache changes, so a failed store leaves the group
    // visible.
    if (!addGroupAck(services_.settings, group.key)) return false;
    std::optional<HiddenDuplicateGroup> hidden;
    services_.cache.update([&](LastDuplicateScan& scan) { hidden = hideDuplicateGroup(scan, group.key); });
    // Empty when the last scan held no such group; the acknowledgement still counts, but there is
    // nothing to put back later or to save.
    if (hidden) {
        hiddenGroups_.insert_or_assign(group.key, std::move(*hidden));
        persistCache();
    }
    publishCachedScan(state_);
    return true;
}

bool DuplicatesController::unmarkIntentional(const QString& groupKey) {
    if (!removeGroupAck(services_.settings, groupKey)) return false;
    // Hidden groups are kept in memory only. For one hidden before this controller existed, just
    // the acknowledgement is removed and the cached scan stays as it is.
    if (const auto found = hiddenGroups_.find(groupKey); found != hiddenGroups_.end()) {
        // Taken out before the erase, which would leave a reference into the map dangling.
        const HiddenDuplicateGroup hidden = std::move(found->second);
        hiddenGroups_.erase(found);
        services_.cache.update([&](LastDuplicateScan& scan) {
            restoreDuplicateGroup(scan, hidden.position, hidden.group, hidden.recommendation);
        });
        persistCache();
    }
    publishCachedScan(state_);
    return true;
}

}  // namespace vlx
