#pragma once

#include "app/db/audit_log.h"
#include "app/db/db_error.h"
#include "app/rename/batch/rename_run_context.h"

#include <QFuture>

#include <optional>
#include <vector>

namespace vlx {

// The records of a rename run's chunks, written on the database's thread
// while the run renames the next chunk's files. A chunk's records start only
// after its folders are synced (a record never claims a rename a power cut
// could undo) and after the next chunk's steps are journalled (so that
// durable write never waits behind them); the run waits for the database
// only when it falls behind. At most two chunks are open at any moment: a
// kill leaves their steps to the start-up recovery, which settles each by
// the disk. Belongs to the run's thread.
class ChunkRecords {
public:
    explicit ChunkRecords(RenameRunContext& run) : run_(run) {}
    // Waits for everything started; what still waits is recorded first.
    ~ChunkRecords();
    ChunkRecords(const ChunkRecords&) = delete;
    ChunkRecords& operator=(const ChunkRecords&) = delete;

    // The current chunk's disk steps are over and its folders synced: the
    // planned steps no disk step took are closed as aborted, and its renamed
    // items wait to be recorded.
    void chunkDone();
    // The waiting chunk's record transaction (`recordRenamedGroupsIn`, its
    // audit entries included) and the audit entries of groups whose records
    // failed before start on the database's thread.
    void startWaiting();
    // Waits for the records started, then what follows them
    // (`followRecordedGroups`); the audit entries of groups left unrecorded
    // go with the next start.
    void finishStarted();
    // Records everything still waiting and waits for all of it.
    void finishAll();

private:
    void checkAudits();

    RenameRunContext& run_;
    std::vector<RenamedGroup> waiting_;
    // Read by the database's thread until `recorded_` is finished.
    std::vector<RenamedGroup> started_;
    std::optional<QFuture<DbResult<void>>> recorded_;
    std::vector<AuditLog::Request> audits_;
    std::optional<QFuture<DbResult<void>>> auditsWritten_;
};

}  // namespace vlx
