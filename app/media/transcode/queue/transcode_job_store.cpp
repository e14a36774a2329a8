#include "app/media/transcode/queue/transcode_job_store.h"

#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/media/transcode/originals/transcode_records.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace vlx {

TranscodeJobStore::TranscodeJobStore(LibraryDatabase& database) : database_(database) {}

int TranscodeJobStore::takeJobNumber() {
    return ++lastJobNumber_;
}

QFuture<std::optional<qint64>> TranscodeJobStore::persistItem(const TranscodeJob& job) {
    QFuture<DbResult<SaveOutcome>> write = database_.submit(
        [row = transcodeQueueRowOf(job)](DbSession& session) mutable { return saveTranscodeQueueItem(session, row); });
    return write.then([](const DbResult<SaveOutcome>& outcome) -> std::optional<qint64> {
        if (!outcome) {
            qWarning().noquote()
                << QStringLiteral("TranscodeQueueService: _persistItem failed: %1").arg(outcome.error().message);
            return std::nullopt;
        }
        return outcome->id;
    });
}

TranscodeJob TranscodeJobStore::jobFromStoredRow(const TranscodeQueueItem& row) {
    TranscodeJob job = transcodeJobFromRow(row);
    job.displayName = QFileInfo(resolveOnDiskCase(job.inputPath)).fileName();
    job.jobNumber = takeJobNumber();
    return job;
}

namespace {

// Whether a run cut off after its work file took its final name left that
// rename for the start to record: an active entry, made since the run
// began, that moved the work file, or the replacement of the job's input
// that the step placing it carried. The output is in place; converting again
// would convert the converted file. A stopped run's partial output that went
// to the trash left from the same path, but nothing took its place.
DbResult<bool> outputTookItsNameIn(DbSession& session, const RestartedTranscodeJob& job) {
    if (!job.interruptedWorkFile) return false;
    auto entries = selectWhere<TrackRecordEntries>(
        session,
        "WHERE reverted_at IS NULL AND ((source_path = ? AND change_type <> 'trash') OR "
        "(source_path = ? AND change_type = 'transcode-replace'))",
        {*job.interruptedWorkFile, job.item.inputPath});
    if (!entries) return tl::make_unexpected(entries.error());
    const std::optional<QDateTime>& started = job.item.startedAt;
    return std::any_of(entries->cbegin(), entries->cend(), [&](const TrackRecordEntry& entry) {
        return !started || entry.changedAt >= *started;
    });
}

// Takes the jobs whose output is already in place out of the restarted ones,
// their rows completed.
DbResult<std::vector<RestartedTranscodeJob>> restartableJobsIn(DbSession& session) {
    auto restarted = restartableTranscodeJobs(session);
    if (!restarted) return restarted;
    std::vector<RestartedTranscodeJob> left;
    for (RestartedTranscodeJob& job : *restarted) {
        auto placed = outputTookItsNameIn(session, job);
        if (!placed) return tl::make_unexpected(placed.error());
        if (!*placed) {
            left.push_back(std::move(job));
            continue;
        }
        TranscodeJob finished = transcodeJobFromRow(job.item);
        if (auto completed = markJobCompletedIn(session, finished); !completed)
            return tl::make_unexpected(completed.error());
        qInfo().noquote() << QStringLiteral("TranscodeQueueService: the output of %1 was already in place; the job is "
                                            "complete.")
                                 .arg(QFileInfo(job.item.inputPath).fileName());
    }
    return left;
}

// The work files interrupted runs left go for good, each as a journalled
// delete: the step holds the file's identity, so the next start settles a
// kill by it, never by the name alone. Only a file that is still the one the
// run made goes: whatever else has the work name now (the user's, another
// program's, or a file the run was cut off before recording) stays, and the
// job's next run moves it to the trash before it starts.
void removeInterruptedWorkFiles(LibraryDatabase& database, const std::vector<RestartedTranscodeJob>& jobs) {
    for (const RestartedTranscodeJob& job : jobs) {
        if (!job.interruptedWorkFile) continue;
        const QString& path = *job.interruptedWorkFile;
        const std::optional<FileIdentity> there = fileIdentity(path);
        if (!there) continue;
        const TranscodeJob stored = transcodeJobFromRow(job.item);
        if (stored.workFileIdentity != there) {
            qWarning().noquote()
                << QStringLiteral(
                       "TranscodeQueueService: left %1 alone: it is not the work file the interrupted run "
                       "made.")
                       .arg(path);
            continue;
        }
        const FileChangeOrigin origin{jobSourceLabel(stored), std::nullopt, std::nullopt};
        const PermanentDeleteResult deleted = deleteForGood(database, path, DeleteStepFacts{}, origin);
        switch (deleted.removal.outcome) {
            case RemovalOutcome::Absent:
                break;
            case RemovalOutcome::Removed:
                qInfo().noquote() << QStringLiteral("TranscodeQueueService: deleted the interrupted output at %1; the "
                                                    "job runs again from the start.")
                                         .arg(path);
                break;
            case RemovalOutcome::NotAFile:
            case RemovalOutcome::Failed:
                qWarning().noquote()
                    << QStringLiteral("TranscodeQueueService: could not delete the interrupted output at %1: %2")
                           .arg(path, deleted.removal.message);
                break;
        }
    }
}

}  // namespace

std::vector<TranscodeJob> TranscodeJobStore::loadFromDb() {
    auto restarted = database_.run([](DbSession& session) {
        return session.transaction([&] { return restartableJobsIn(session); });
    });
    if (!restarted) {
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: loadFromDb failed: %1").arg(restarted.error().message);
        return {};
    }
    removeInterruptedWorkFiles(database_, *restarted);
    std::vector<TranscodeJob> jobs;
    jobs.reserve(restarted->size());
    for (const RestartedTranscodeJob& entry : *restarted) jobs.push_back(jobFromStoredRow(entry.item));
    if (!jobs.empty()) {
        qInfo().noquote()
            << QStringLiteral("TranscodeQueueService: restored %1 pending job(s) from DB").arg(jobs.size());
    }
    return jobs;
}

std::vector<TranscodeJob> TranscodeJobStore::adoptPersisted(const QSet<qint64>& heldIds) {
    auto rows = database_.run([heldIds](DbSession& session) { return adoptableTranscodeQueueItems(session, heldIds); });
    if (!rows) {
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: adoptPersisted failed: %1").arg(rows.error().message);
        return {};
    }
    std::vector<TranscodeJob> jobs;
    jobs.reserve(rows->size());
    for (const TranscodeQueueItem& row : *rows) {
        TranscodeJob job = jobFromStoredRow(row);
        job.status = TranscodeStatus::queued;
        job.progress = 0.0;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

}  // namespace vlx
