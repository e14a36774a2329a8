/*
 * Moves renamed groups through three stages: waiting after `chunkDone`, being recorded on the
 * database's thread after `startWaiting`, and followed up in `finishStarted` once the result is
 * in. Audit entries left over from the follow-up are sent by the next `startWaiting`.
 */
#include "app/rename/batch/chunk_records.h"

#include "app/db/library_database.h"
#include "app/rename/batch/renamed_file_follow_up.h"

#include <QDebug>

#include <exception>
#include <span>

namespace vlx {

ChunkRecords::~ChunkRecords() {
    try {
        // Caught here because an exception leaving a destructor would end the program.
        finishAll();
    } catch (const std::exception& failure) {
        qWarning().noquote() << "renameReady: the last records stopped:" << failure.what();
    }
}

void ChunkRecords::chunkDone() {
    run_.planned.closeUntaken();
    for (RenamedGroup& group : run_.renamedGroups) waiting_.push_back(std::move(group));
    run_.renamedGroups.clear();
}

void ChunkRecords::startWaiting() {
    // The submitted work reads `started_` from the other thread, so it must be over before the
    // list is refilled.
    if (recorded_) finishStarted();
    if (!waiting_.empty()) {
        started_ = std::move(waiting_);
        waiting_.clear();
        recorded_ = run_.database.submit([this](DbSession& session) {
            return session.transaction(
                [&]() -> DbResult<void> { return recordRenamedGroupsIn(run_, session, std::span(started_)); });
        });
    }
    if (!audits_.empty()) {
        checkAudits();
        auditsWritten_ = run_.audit.recordAudits(std::move(audits_));
        audits_.clear();
    }
}

void ChunkRecords::finishStarted() {
    if (!recorded_) return;
    const DbResult<void> together = recorded_->result();
    recorded_.reset();
    std::vector<RenamedGroup> groups = std::move(started_);
    started_.clear();
    followRecordedGroups(run_, groups, together, audits_);
}

// The first pair of calls records what still waits; the second `startWaiting` sends audit entries
// the last follow-up produced, and `checkAudits` waits for them.
void ChunkRecords::finishAll() {
    finishStarted();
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
