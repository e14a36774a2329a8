#pragma once

#include "app/media/transcode/queue/transcode_job.h"

#include <QFuture>
#include <QSet>

#include <atomic>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Mirrors the transcode queue's jobs in transcode_queue_items, so that jobs
// that were waiting or running survive a restart, and numbers the jobs of
// this run of the application. Rows are never deleted here: finished rows
// stay and are skipped when the queue is read back.
class TranscodeJobStore {
public:
    explicit TranscodeJobStore(LibraryDatabase& database);

    // The next job number: 1 for the first job after start, then one more
    // each. Safe from any thread.
    int takeJobNumber();

    // Writes the job's whole row: an update by id when it has a `dbId`,
    // otherwise an insert. Writes run on the database worker in the order
    // they were issued, so the last one wins. Yields the row id (the caller
    // takes it as `dbId` when the job had none), or nothing when the write
    // failed, which is logged and otherwise ignored. A job whose row someone
    // else deleted keeps its id and writes nothing.
    QFuture<std::optional<qint64>> persistItem(const TranscodeJob& job);

    // The unfinished rows as jobs, in row order, each numbered. A job that
    // was running when the application ended comes back queued with no
    // progress, and the work file its run may have left is deleted; a file
    // under a final name is never touched. Blocks on the database and the
    // disk: call it on a worker, once after start.
    std::vector<TranscodeJob> loadFromDb();

    // The rows other features inserted as "queued" whose ids are not among
    // `heldIds`, as queued jobs with no progress, each numbered. Blocking,
    // like loadFromDb.
    std::vector<TranscodeJob> adoptPersisted(const QSet<qint64>& heldIds);

private:
    TranscodeJob jobFromStoredRow(const TranscodeQueueItem& row);

    LibraryDatabase& database_;
    std::atomic<int> lastJobNumber_{0};
};

}  // namespace vlx
