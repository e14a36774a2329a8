#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;

// The rows that per-file indexing has queued and not yet written, for the
// scan of one root. New rows are written in bulk: when 200 wait, when one
// waits and 1.5 s have passed since the last write, and once more, forced,
// after the walk. Rows of the other kind that a reclassified file replaces,
// and Home media rows of videos that leave Home media, are deleted in the same
// transaction after the new rows are written, so a failed write loses no match
// data. A write takes its rows on the database worker, inside its
// transaction, and writes nothing once the buffers are discarded or when the
// root is no longer in the library; it then drops the rows, discards the
// buffers and calls `onRootGone`. So a removal that discards the buffers
// before it deletes the root never gets rows of this scan afterwards, even
// when it stopped waiting for the scan. Safe to use from several workers.
class RootScanBuffers {
public:
    static constexpr int kRowsPerWrite = 200;
    static constexpr std::chrono::milliseconds kWriteInterval{1500};

    RootScanBuffers(LibraryDatabase& database, const Clock& clock, qint64 rootId, std::function<void()> onRootGone,
                    std::function<void()> beforeWrite = {});

    // Each returns false, queuing nothing, once the buffers are discarded.
    bool queueEpisode(LibraryEpisode episode, const QString& staleMoviePath, bool removeFromMediaItems);
    bool queueFilm(LibraryMovie film, const QString& staleEpisodePath, bool removeFromMediaItems);
    bool queueMediaItem(LibraryMediaItem item);
    // A row of the other kind to delete without a new row (the path already has its row).
    bool queueStaleRow(const QString& path, bool episodeRow);

    // Writes the pending rows when a write is due (or always with `force`).
    // A forced write also reports an earlier write of this scan that failed,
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
    struct Pending {
        std::vector<LibraryEpisode> episodes;
        std::vector<LibraryMovie> films;
        std::vector<LibraryMediaItem> mediaItems;
        QStringList mediaItemPathsToDelete;
        QStringList staleEpisodePaths;
        QStringList staleMoviePaths;
        std::size_t rowCount() const { return episodes.size() + films.size() + mediaItems.size(); }
        bool empty() const {
            return rowCount() == 0 && mediaItemPathsToDelete.isEmpty() && staleEpisodePaths.isEmpty() &&
                   staleMoviePaths.isEmpty();
        }
    };

    // On the database worker: whether the root is still there; drops
    // everything and calls onRootGone when it is not.
    DbResult<bool> rootStands(DbSession& session);
    DbResult<void> writePendingRows(DbSession& session);

    LibraryDatabase& database_;
    const Clock& clock_;
    const qint64 rootId_;
    const std::function<void()> onRootGone_;
    const std::function<void()> beforeWrite_;
    mutable std::mutex mutex_;
    Pending pending_;
    std::chrono::steady_clock::time_point lastFlush_;
    bool discarded_ = false;
    std::optional<DbError> failure_;
};

// The batch savers of the scan: one transaction per list; a row whose id is
// below 1 is inserted (films with insert-or-ignore, Home media rows with
// insert-or-replace), any other row updates the stored row of its id.
DbResult<void> saveLibraryMovies(DbSession& session, const std::vector<LibraryMovie>& films);
DbResult<void> saveLibraryMediaItems(DbSession& session, const std::vector<LibraryMediaItem>& items);

// Deletes, in chunks, the rows of one table whose path is in the list and that
// are not manual matches; yields the count.
DbResult<int> deleteNonManualRowsByPaths(DbSession& session, bool episodes, const QStringList& paths);
// Deletes the Home media rows of these paths; yields the count.
DbResult<int> deleteMediaItemsByPaths(DbSession& session, const QStringList& paths);

}  // namespace vlx
