#include "app/media/transcode/queue/transcode_job_store.h"

#include "app/core/path_helpers.h"
#include "app/db/library_database.h"

#include <QDebug>
#include <QFileInfo>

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

std::vector<TranscodeJob> TranscodeJobStore::loadFromDb() {
    auto restarted = database_.run([](DbSession& session) { return restartableTranscodeJobs(session); });
    if (!restarted) {
        qWarning().noquote()
            << QStringLiteral("TranscodeQueueService: loadFromDb failed: %1").arg(restarted.error().message);
        return {};
    }
    removeInterruptedWorkFiles(*restarted);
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
