#pragma once

#include "app/db/audit_log.h"
#include "app/db/db_error.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/yard/batch/rename_run_context.h"

#include <QFuture>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// The records of a rename run's chunks, written on the database's thread
// while the run plans and renames the next chunk's files. A chunk's records
// start only after its folders are synced (a record never claims a rename a
// power cut could undo; the syncs go on meanwhile), in two transactions: the
// first share while the next chunk is planned, ahead of its journal writes
// (the database's thread would otherwise wait for the plan), the rest after
// those writes (so the next chunk's renames never wait behind it). The run
// waits for the database only when it falls behind. At most two chunks are
// open at any moment: a kill leaves their steps to the start-up recovery,
// which settles each by the disk. Belongs to the run's thread.
class ChunkRecords {
public:
    explicit ChunkRecords(RenameRunContext& run) : run_(run) {}
    // Waits for everything started; what still waits is recorded first.
    ~ChunkRecords();
    ChunkRecords(const ChunkRecords&) = delete;
    ChunkRecords& operator=(const ChunkRecords&) = delete;

    // The current chunk's disk steps are over and `folderSyncs` are its
    // folders' syncs: the planned steps no disk step took are closed as
    // aborted, and its renamed items wait to be recorded, none of them before
    // those syncs are over.
    void chunkDone(FolderSyncsUnderWay folderSyncs);
    // The record transaction (`recordRenamedGroupsIn`, its audit entries
    // included) of the first `1 / kEarlyRecordShare` of the waiting chunk's
    // items starts on the database's thread.
    void startEarlyShare();
    // The record transaction of the rest of the waiting chunk and the audit
    // entries of groups whose records failed before start on the database's
    // thread; nothing started before is waited for.
    void startWaiting();
    // Waits for the records started, in the order started, then what follows
    // each (`followRecordedGroups`); the audit entries of groups left
    // unrecorded go with the next start.
    void finishStarted();
    // Records everything still waiting and waits for all of it.
    void finishAll();

    // The planning of a chunk takes about a fifth of the run's thread; this
    // share of the chunk before is recorded meanwhile.
    static constexpr std::size_t kEarlyRecordShare = 4;

private:
    void checkAudits();
    // Hands the first `count` waiting groups to the database's thread.
    void startRecord(std::size_t count);

    // Groups whose record transaction is under way.
    struct Started {
        // Read by the database's thread until `recorded` is finished.
        std::vector<RenamedGroup> groups;
        QFuture<DbResult<void>> recorded;
    };

    RenameRunContext& run_;
    std::vector<RenamedGroup> waiting_;
    // The syncs of the folders of `waiting_`'s renames.
    FolderSyncsUnderWay waitingSyncs_;
    // In the order started; each stays in place while the database reads it.
    std::vector<std::unique_ptr<Started>> started_;
    // Set on the database's thread when a record of the chunk failed: its
    // later record then fails too without writing, so that each group is
    // recorded alone in the run's order (a later group's library follow never
    // lands before an earlier one's).
    std::shared_ptr<std::atomic<bool>> partFailed_;
    std::vector<AuditLog::Request> audits_;
    std::optional<QFuture<DbResult<void>>> auditsWritten_;
};

}  // namespace vlx
