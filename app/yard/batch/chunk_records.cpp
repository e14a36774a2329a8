/*
 * Hands finished chunks of renamed groups to the database's thread and, back on the run's thread,
 * does what follows each record. Groups go from `run_.renamedGroups` to `waiting_`, then to a
 * `Started` part whose future `finishStarted` awaits. A group that could not be recorded leaves
 * audit entries in `audits_`, which the next `startWaiting` sends off.
 */
#include "app/yard/batch/chunk_records.h"

#include "app/db/library_database.h"
#include "app/yard/batch/renamed_file_follow_up.h"

#include <QDebug>

#include <exception>
#include <span>

namespace vlx {

ChunkRecords::~ChunkRecords() {
    try {
        // An exception leaving a destructor would end the program, so a failure here is only
        // logged.
        finishAll();
    } catch (const std::exception& failure) {
        qWarning().noquote() << "renameReady: the last records stopped:" << failure.what();
    }
}

void ChunkRecords::chunkDone(FolderSyncsUnderWay folderSyncs) {
    waitingSyncs_ = std::move(folderSyncs);
    run_.planned.closeUntaken();
    for (RenamedGroup& group : run_.renamedGroups) waiting_.push_back(std::move(group));
    run_.renamedGroups.clear();
}

void ChunkRecords::startRecord(std::size_t count) {
    // A chunk of three groups has no early share (3 / 4 is 0), so all of it goes with
    // `startWaiting`; of ten, two go early.
    if (count == 0) return;
    waitingSyncs_.wait();
    auto started = std::make_unique<Started>();
    const auto end = waiting_.begin() + static_cast<std::ptrdiff_t>(count);
    started->groups.assign(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(end));
    waiting_.erase(waiting_.begin(), end);
    // The job keeps this pointer, which holds because each `Started` has its own allocation:
    // growing `started_` moves only the owners.
    std::vector<RenamedGroup>* groups = &started->groups;
    if (!partFailed_) partFailed_ = std::make_shared<std::atomic<bool>>(false);
    started->recorded = run_.database.submit([this, groups, failed = partFailed_](DbSession& session) {
        if (failed->load()) {
            return DbResult<void>(dbFailure(DbError::Kind::Failed, QStringLiteral("an earlier record of the chunk failed")));
        }
        DbResult<void> recorded = session.transaction(
            [&]() -> DbResult<void> { return recordRenamedGroupsIn(run_, session, std::span(*groups)); });
        if (!recorded) failed->store(true);
        return recorded;
    });
    started_.push_back(std::move(started));
}

void ChunkRecords::startEarlyShare() {
    startRecord(waiting_.size() / kEarlyRecordShare);
}

void ChunkRecords::startWaiting() {
    startRecord(waiting_.size());
    // The next chunk gets a fresh flag, while jobs already submitted keep this one through their
    // own shared pointer.
    partFailed_.reset();
    if (!audits_.empty()) {
        checkAudits();
        auditsWritten_ = run_.audit.recordAudits(std::move(audits_));
        audits_.clear();
    }
}

void ChunkRecords::finishStarted() {
    // Every transaction is over before anything follows, so no group is
    // let go while the database's thread may still read it.
    std::vector<std::unique_ptr<Started>> started = std::move(started_);
    started_.clear();
    std::vector<DbResult<void>> outcomes;
    for (const std::unique_ptr<Started>& part : started) outcomes.push_back(part->recorded.result());
    for (std::size_t i = 0; i < started.size(); ++i) followRecordedGroups(run_, started[i]->groups, outcomes[i], audits_);
}

void ChunkRecords::finishAll() {
    finishStarted();
    // The second round is needed because following these records can add audit entries, which only
    // another `startWaiting` writes.
    startWaiting();
    finishStarted();
    startWaiting();
    checkAudits();
}

void ChunkRecords::checkAudits() {
    if (!auditsWritten_) return;
    const DbResult<void> written = auditsWritten_->result();
    auditsWritten_.reset();
    if (!written) qWarning().noquote() << "renameReady: audit entries failed:" << written.error().message;
}

}  // namespace vlx
