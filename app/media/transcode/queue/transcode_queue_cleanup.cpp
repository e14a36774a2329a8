// The clean-up operations of TranscodeQueueService: removing jobs, and the
// unfinished outputs that failed and cancelled runs left.
#include "app/core/guarded_continuation.h"
#include "app/media/transcode/queue/transcode_queue_service.h"

#include "app/db/tables/transcode_queue_items.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {

namespace {

// Deletes an unfinished output for good, with the trash's note beside it when
// it lies in a trash folder. Blocking.
bool deletePartialFile(LibraryDatabase& database, const TranscodeJob& job, const QString& path) {
    DeleteStepFacts facts;
    facts.inTrash = isInTrashFolder(path);
    // The job's row id goes along in the origin, and stays empty for a job that was never stored.
    const PermanentDeleteResult deleted =
        deleteForGood(database, path, facts, FileChangeOrigin{jobSourceLabel(job), std::nullopt, job.dbId});
    // A file that is already gone counts as deleted, so the caller drops its record of the path
    // instead of offering a deletion that has nothing left to act on.
    if (deleted.removal.outcome == RemovalOutcome::Removed || deleted.removal.outcome == RemovalOutcome::Absent) {
        return true;
    }
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: failed to delete partial output %1: %2")
                                .arg(path, deleted.removal.message);
    return false;
}

// The in-progress output an interrupted run of a waiting replace job left
// goes to the trash. Blocking.
void clearUnfinishedOutput(LibraryDatabase& database, const TranscodeJob& job) {
    // Both conditions must hold: the job replaces its original and its output path still carries a
    // work name. An output path under any other name may be a finished file, so it is never moved
    // from here.
    if (job.outputMode != TranscodeOutputMode::replaceOriginal || !isTranscodeWorkFile(job.outputPath)) return;
    // A job that never began has no work file, so this ends quietly rather than with a warning
    // about a failed move.
    if (!QFileInfo::exists(job.outputPath)) return;
    TrashMoveOptions options;
    options.source = jobSourceLabel(job);
    const auto trashed = moveToTrash(database, job.outputPath, options);
    if (!trashed) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: could not clear the unfinished %1: %2")
                                    .arg(job.outputPath, trashed.error().text());
        return;
    }
    // A successful move may still carry no trash entry; the log then says "nowhere" instead of
    // reading a path that is not there.
    qInfo().noquote() << QStringLiteral("TranscodeQueueService: moved the unfinished %1 to %2")
                             .arg(QFileInfo(job.outputPath).fileName(),
                                  *trashed ? (*trashed)->path : QStringLiteral("nowhere"));
}

}  // namespace

// Searches by job number, not by list position, because positions shift whenever a job is removed.
// An unknown number gives null, which callers must check.
TranscodeJobPtr TranscodeQueueService::jobNumbered(int jobNumber) const {
    const auto found = std::find_if(jobs_.begin(), jobs_.end(),
                                    [&](const TranscodeJobPtr& job) { return job->jobNumber == jobNumber; });
    return found == jobs_.end() ? nullptr : *found;
}

void TranscodeQueueService::markJobCancelled(const TranscodeJobPtr& job) {
    job->status = TranscodeStatus::cancelled;
    if (job->dbId) (void)persist(job);  // the row says cancelled; nobody waits for it
    // The worker gets a copy made after the status change, so it never reads the shared job while
    // this thread alters it. The future is kept because the task uses the database, and the
    // destructor has to wait for it.
    workerTasks_.append(QtConcurrent::run(deps_.threads, [database = deps_.database, copy = *job] {
        clearUnfinishedOutput(*database, copy);
    }));
}

// Does nothing while processing is already active; the runs in progress pull in the next job
// themselves as they end.
void TranscodeQueueService::startQueue() {
    if (!processingActive_) beginProcessing();
}

// Takes jobs out of the list and returns how many went. With 3 queued and 7 running, the numbers
// 3, 3, 7 return 1: the second 3 is no longer found and 7 is skipped.
int TranscodeQueueService::removeJobs(const QList<int>& jobNumbers) {
    int removed = 0;
    for (int number : jobNumbers) {
        const TranscodeJobPtr job = jobNumbered(number);
        // The status alone is not enough. A run can report its final status before finishRun has
        // handled its end, and its cancel token stays registered until then, so the job is kept
        // for that long.
        if (!job || job->status == TranscodeStatus::running || cancelTokens_.contains(job.get())) continue;
        // A waiting job is marked cancelled before it leaves the list; a finished one just leaves,
        // with its status unchanged.
        if (job->status == TranscodeStatus::queued || job->status == TranscodeStatus::pending) markJobCancelled(job);
        std::erase(jobs_, job);
        ++removed;
    }
    if (removed > 0) Q_EMIT jobsChanged(snapshot());
    return removed;
}

std::vector<TranscodeQueueService::PartialOutput> TranscodeQueueService::partialOutputs() const {
    std::vector<PartialOutput> records;
    for (const TranscodeJobPtr& job : jobs_) {
        if (!job->partialOutputPath) continue;
        // An output whose size was not recorded is reported with 0 bytes.
        records.push_back({job->jobNumber, *job->partialOutputPath, job->partialOutputBytes.value_or(0), job->status});
    }
    return records;
}

// Yields true when there is nothing left to delete, which includes an unknown job number; false
// means that the file could not be deleted.
QFuture<bool> TranscodeQueueService::deletePartialOutput(int jobNumber) {
    const TranscodeJobPtr job = jobNumbered(jobNumber);
    if (!job || !job->partialOutputPath) return QtFuture::makeReadyFuture(true);
    QFuture<bool> deleted = QtConcurrent::run(deps_.threads, [database = deps_.database, copy = *job] {
        return deletePartialFile(*database, copy, *copy.partialOutputPath);
    });
    workerTasks_.append(QFuture<void>(deleted));
    // The path is cleared only after a successful deletion, so a failed one can be tried again.
    // Holding the shared pointer keeps the job alive even if it leaves the list in the meantime.
    return thenOnThreadOf(this, deleted, [this, job](bool done) {
        if (done) {
            job->partialOutputPath.reset();
            job->partialOutputBytes.reset();
            Q_EMIT jobsChanged(snapshot());
        }
        return done;
    });
}

// Drops only the job's record of the output; the file itself is not touched.
void TranscodeQueueService::forgetPartialOutput(int jobNumber) {
    const TranscodeJobPtr job = jobNumbered(jobNumber);
    if (!job) return;
    job->partialOutputPath.reset();
    job->partialOutputBytes.reset();
    Q_EMIT jobsChanged(snapshot());
}

// Works in two steps: the worker deletes the files, then the list is filtered on this thread.
// Without files to delete the worker has an empty list to go through, and the jobs are still
// removed by the same path. A failed deletion is logged and does not keep its job in the list.
QFuture<void> TranscodeQueueService::clearWhere(bool deletePartialFiles,
                                                const std::function<bool(const TranscodeJob&)>& which) {
    std::vector<TranscodeJob> leftOutputs;
    if (deletePartialFiles) {
        for (const TranscodeJobPtr& job : jobs_) {
            if (which(*job) && job->partialOutputPath) leftOutputs.push_back(*job);
        }
    }
    QFuture<void> deleted = QtConcurrent::run(deps_.threads, [database = deps_.database, leftOutputs] {
        for (const TranscodeJob& job : leftOutputs) (void)deletePartialFile(*database, job, *job.partialOutputPath);
    });
    workerTasks_.append(deleted);
    // The list as it is once the files are gone: a job that finished
    // meanwhile goes too.
    return thenOnThreadOf(this, deleted, [this, which] {
        std::erase_if(jobs_, [&](const TranscodeJobPtr& job) { return which(*job); });
        Q_EMIT jobsChanged(snapshot());
    });
}

// Uses the same status test as duplicateOf, so a job that this would clear does not block its file
// from being queued again.
QFuture<void> TranscodeQueueService::clearFinished(bool deletePartialFiles) {
    return clearWhere(deletePartialFiles, [](const TranscodeJob& job) { return !isActiveTranscodeStatus(job.status); });
}

// Narrower than clearFinished: completed and cancelled jobs stay in the list.
QFuture<void> TranscodeQueueService::clearFailed(bool deletePartialFiles) {
    return clearWhere(deletePartialFiles,
                      [](const TranscodeJob& job) { return job.status == TranscodeStatus::failed; });
}

}  // namespace vlx
