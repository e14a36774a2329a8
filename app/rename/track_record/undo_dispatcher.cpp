/*
 * Undoes recorded file changes in the background, one request at a time. Each run reads the
 * entries, picks the requested ones that are not yet reverted, and reverses them newest first,
 * counting the successes and collecting a message for each picked one that is not undone. A
 * refused entry does not stop those after it.
 */
#include "app/rename/track_record/undo_dispatcher.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/rename/track_record/file_reversal.h"
#include "app/rename/track_record/later_changes_index.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {
namespace {

// One thread: runs wait their turn in the order they were asked for.
QThreadPool& undoQueue() {
    // Created once and never deleted, so no destructor waits for a running undo at exit. An expiry
    // of -1 keeps its single thread alive between runs.
    static QThreadPool* queue = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    return *queue;
}

std::vector<TrackRecordEntry> candidatesOf(const std::vector<TrackRecordEntry>& entries, const QList<qint64>& ids,
                                           bool renamesOnly) {
    // An id asked for twice is still undone once; ids with no entry are skipped without a message.
    const QSet<qint64> wanted(ids.cbegin(), ids.cend());
    std::vector<TrackRecordEntry> candidates;
    for (const TrackRecordEntry& entry : entries) {
        if (!wanted.contains(entry.id) || entry.revertedAt) continue;
        if (renamesOnly && entry.changeType != u"rename" && entry.changeType != u"pipeline_rename") continue;
        candidates.push_back(entry);
    }
    std::sort(candidates.begin(), candidates.end(), [](const TrackRecordEntry& a, const TrackRecordEntry& b) {
        // A file renamed A to B and then B to C has to go back from C to B first; the higher id
        // settles equal moments.
        if (a.changedAt != b.changedAt) return a.changedAt > b.changedAt;
        return a.id > b.id;
    });
    return candidates;
}

TrackRecordUndoResult undoNow(LibraryDatabase& database, const QList<qint64>& ids, bool renamesOnly) {
    TrackRecordUndoResult result;
    if (ids.isEmpty()) return result;
    // Everything is read, not only the wanted ids, because the index of later changes is built
    // from all entries.
    const auto entries =
        database.run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
    if (!entries) {
        result.messages << QStringLiteral("The Track Record could not be read: %1").arg(entries.error().message);
        return result;
    }
    std::vector<TrackRecordEntry> candidates = candidatesOf(*entries, ids, renamesOnly);
    LaterChangesIndex laterChanges(*entries);
    for (TrackRecordEntry& entry : candidates) {
        if (!movesAFile(entry.changeType)) {
            // Only changes that moved a file are recorded by this program
            // today; anything else is left as it is, and said so.
            result.messages << QStringLiteral("%1: this kind of change (%2) cannot be undone here.")
                                   .arg(entry.newFileName, entry.changeType);
            continue;
        }
        if (std::optional<QString> refused = reverseFileChange(database, laterChanges, entry)) {
            result.messages << *refused;
            continue;
        }
        // Only a successful undo is forgotten; a refused change stays in the index for the older
        // entries still to come.
        laterChanges.forget(entry.id);
        ++result.undone;
    }
    return result;
}

}  // namespace

QFuture<TrackRecordUndoResult> undoTrackRecordEntries(std::shared_ptr<LibraryDatabase> database,
                                                      const QList<qint64>& ids, bool renamesOnly) {
    // The shared pointer and the ids are captured by value, so both last until the run is done,
    // whatever the caller does.
    return QtConcurrent::run(&undoQueue(), [database = std::move(database), ids, renamesOnly] {
        return undoNow(*database, ids, renamesOnly);
    });
}

}  // namespace vlx
