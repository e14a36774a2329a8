#pragma once

#include "app/db/db_error.h"
#include "app/db/row_writes.h"
#include "app/db/sql_value.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;

// The rows that per-file indexing has queued and not yet written, for the
// scan of one root, and the scan's writer thread that writes them, so that
// indexing never waits for the database. The writer writes everything queued
// in one transaction when 200 rows wait, when one waits and 1.5 s have passed
// since the last write, and once more, forced, after the walk; rows queued
// while it writes go into the next write. A worker that queues a row while
// 4,000 wait waits until the writer has taken them (or the scan stops), so
// memory stays bounded. Rows of the other kind that a reclassified file
// replaces, and Home media rows of videos that leave Home media, are deleted
// in the same transaction after the new rows are written, so a failed write
// loses no match data. A write checks, inside its transaction, that the
// buffers are not discarded and that the root is still in the library;
// otherwise it writes nothing, and when the root is gone it discards the
// buffers and calls `onRootGone`. So a removal that discards the buffers
// before it deletes the root never gets rows of this scan afterwards, even
// when it stopped waiting for the scan. Safe to use from several workers.
class RootScanBuffers {
public:
    static constexpr int kRowsPerWrite = 200;
    static constexpr int kMostRowsWaiting = 4000;
    static constexpr std::chrono::milliseconds kWriteInterval{1500};

    // `stop` is the scan's: it releases workers that wait for room.
    RootScanBuffers(LibraryDatabase& database, const Clock& clock, qint64 rootId, std::stop_token stop,
                    std::function<void()> onRootGone, std::function<void()> beforeWrite = {});
    // Ends the writer once its write under way is done; rows still queued are dropped.
    ~RootScanBuffers();
    RootScanBuffers(const RootScanBuffers&) = delete;
    RootScanBuffers& operator=(const RootScanBuffers&) = delete;

    // Each returns false, queuing nothing, once the buffers are discarded, or
    // when the row is refused; a refusal fails the scan as a failed write does.
    bool queueEpisode(const LibraryEpisode& episode, const QString& staleMoviePath, bool removeFromMediaItems);
    bool queueFilm(const LibraryMovie& film, const QString& staleEpisodePath, bool removeFromMediaItems);
    bool queueMediaItem(const LibraryMediaItem& item);
    // A row of the other kind to delete without a new row (the path already has its row).
    bool queueStaleRow(const QString& path, bool episodeRow);

    // Wakes the writer when a write is due. With `force`, writes everything
    // queued and waits for it, then reports a write of this scan that failed,
    // so that the scan does not end as if all its rows were stored.
    DbResult<void> flushPendingRows(bool force);

    // From now on pending rows are dropped and nothing is accepted.
    void discard();
    bool isDiscarded() const;
    void clear();

    // Runs `work` in one transaction on the database worker while the root
    // is still in the library and the buffers are not discarded; yields
    // false without running it otherwise. For the scan's other new rows.
    DbResult<bool> runWhileRootStands(const std::function<DbResult<void>(DbSession& session)>& work);

private:
    // New rows checked and bound by the worker that queued them, so that the
    // database thread, which every scan's rows wait for, only binds them.
    struct Pending {
        std::vector<EncodedNewRow> episodes;
        std::vector<EncodedNewRow> films;
        std::vector<EncodedNewRow> mediaItems;
        QStringList mediaItemPathsToDelete;
        QStringList staleEpisodePaths;
        QStringList staleMoviePaths;
        std::size_t rowCount() const { return episodes.size() + films.size() + mediaItems.size(); }
        bool empty() const {
            return rowCount() == 0 && mediaItemPathsToDelete.isEmpty() && staleEpisodePaths.isEmpty() &&
                   staleMoviePaths.isEmpty();
        }
    };

    // The row in its written form; a refused row is reported as a failed
    // write of this scan and yields nothing.
    std::optional<EncodedNewRow> accepted(DbResult<EncodedNewRow> row);
    // Queues under the lock unless discarded; waits for room first.
    bool queue(const std::function<void(Pending& pending)>& add);
    bool writeDueLocked(std::chrono::steady_clock::time_point now) const;
    void writeUntilStopped(std::stop_token stop);
    void writeTaken(Pending taken);
    // On the database worker: whether the root is still there; drops
    // everything and calls onRootGone when it is not.
    DbResult<bool> rootStands(DbSession& session);
    // The paths whose row of the other kind a write deleted.
    struct ReplacedRows {
        QStringList episodePaths;
        QStringList moviePaths;
    };
    DbResult<ReplacedRows> writeRows(DbSession& session, const Pending& rows);

    LibraryDatabase& database_;
    const Clock& clock_;
    const qint64 rootId_;
    const std::stop_token stop_;
    const std::function<void()> onRootGone_;
    const std::function<void()> beforeWrite_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    Pending pending_;
    std::chrono::steady_clock::time_point lastWrite_;
    bool writeWanted_ = false;
    bool writing_ = false;
    bool writerEnded_ = false;
    bool discarded_ = false;
    std::optional<DbError> failure_;
    std::jthread releasing_;  // frees the rows of the last write
    std::jthread writer_;     // last: it starts once everything above is in place
};

// Deletes, in chunks, the rows of one table whose path is in the list and that
// are not manual matches; yields the count.
DbResult<int> deleteNonManualRowsByPaths(DbSession& session, bool episodes, const QStringList& paths);
// Deletes the Home media rows of these paths; yields the count.
DbResult<int> deleteMediaItemsByPaths(DbSession& session, const QStringList& paths);

}  // namespace vlx
