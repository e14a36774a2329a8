#include "app/library/scan/scan_buffers.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/library/scan/scan_rows.h"

namespace vlx {
namespace {

DbResult<int> deleteByPaths(DbSession& session, const QByteArray& table, const QByteArray& extraCondition,
                            const QStringList& paths) {
    int deleted = 0;
    const std::vector<QString> list(paths.begin(), paths.end());
    auto done = forEachChunk<QString>(list, chunkSizeFor(1), [&](const std::vector<QString>& chunk) -> DbResult<void> {
        auto count =
            session.write("DELETE FROM " + table + " WHERE file_path IN (" +
                              placeholders(static_cast<int>(chunk.size())) + ')' + extraCondition,
                          SqlParams(chunk.begin(), chunk.end()), {{QString::fromUtf8(table), TableChangeKind::Delete}});
        if (!count) return tl::make_unexpected(count.error());
        deleted += *count;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return deleted;
}

}  // namespace

DbResult<void> saveLibraryMovies(DbSession& session, const std::vector<LibraryMovie>& films) {
    if (films.empty()) return {};
    std::vector<ColumnCells> rows;
    rows.reserve(films.size());
    for (const LibraryMovie& film : films) rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(film)));
    return saveRowsBatch(session, LibraryMovies::definition(), rows, InsertMode::OrIgnore);
}

DbResult<void> saveLibraryMediaItems(DbSession& session, const std::vector<LibraryMediaItem>& items) {
    if (items.empty()) return {};
    std::vector<ColumnCells> rows;
    rows.reserve(items.size());
    for (const LibraryMediaItem& item : items) {
        rows.push_back(LibraryMediaItems::cells(LibraryMediaItems::asCompanion(item)));
    }
    return saveRowsBatch(session, LibraryMediaItems::definition(), rows, InsertMode::OrReplace);
}

DbResult<int> deleteNonManualRowsByPaths(DbSession& session, bool episodes, const QStringList& paths) {
    return deleteByPaths(session, episodes ? "library_episodes" : "library_movies",
                         " AND (match_source IS NULL OR match_source != 'user')", paths);
}

DbResult<int> deleteMediaItemsByPaths(DbSession& session, const QStringList& paths) {
    return deleteByPaths(session, "library_media_items", {}, paths);
}

RootScanBuffers::RootScanBuffers(LibraryDatabase& database, const Clock& clock, qint64 rootId,
                                 std::function<void()> onRootGone, std::function<void()> beforeWrite)
    : database_(database),
      clock_(clock),
      rootId_(rootId),
      onRootGone_(std::move(onRootGone)),
      beforeWrite_(std::move(beforeWrite)),
      lastFlush_(clock.steadyNow()) {}

bool RootScanBuffers::queueEpisode(LibraryEpisode episode, const QString& staleMoviePath, bool removeFromMediaItems) {
    std::lock_guard lock(mutex_);
    if (discarded_) return false;
    if (removeFromMediaItems) pending_.mediaItemPathsToDelete << episode.filePath;
    if (!staleMoviePath.isEmpty()) pending_.staleMoviePaths << staleMoviePath;
    pending_.episodes.push_back(std::move(episode));
    return true;
}

bool RootScanBuffers::queueFilm(LibraryMovie film, const QString& staleEpisodePath, bool removeFromMediaItems) {
    std::lock_guard lock(mutex_);
    if (discarded_) return false;
    if (removeFromMediaItems) pending_.mediaItemPathsToDelete << film.filePath;
    if (!staleEpisodePath.isEmpty()) pending_.staleEpisodePaths << staleEpisodePath;
    pending_.films.push_back(std::move(film));
    return true;
}

bool RootScanBuffers::queueMediaItem(LibraryMediaItem item) {
    std::lock_guard lock(mutex_);
    if (discarded_) return false;
    pending_.mediaItems.push_back(std::move(item));
    return true;
}

bool RootScanBuffers::queueStaleRow(const QString& path, bool episodeRow) {
    std::lock_guard lock(mutex_);
    if (discarded_) return false;
    (episodeRow ? pending_.staleEpisodePaths : pending_.staleMoviePaths) << path;
    return true;
}

DbResult<void> RootScanBuffers::flushPendingRows(bool force) {
    {
        std::lock_guard lock(mutex_);
        if (discarded_) {
            pending_ = {};
            return {};
        }
        const auto now = clock_.steadyNow();
        const bool due = force || pending_.rowCount() >= static_cast<std::size_t>(kRowsPerWrite) ||
                         (!pending_.empty() && now - lastFlush_ >= kWriteInterval);
        if (!due || pending_.empty()) {
            if (force && failure_) return tl::make_unexpected(*failure_);
            return {};
        }
        lastFlush_ = now;
    }
    if (beforeWrite_) beforeWrite_();
    auto written = database_.run([this](DbSession& session) { return writePendingRows(session); });
    std::lock_guard lock(mutex_);
    if (!written) {
        failure_ = written.error();
        return written;
    }
    if (force && failure_) return tl::make_unexpected(*failure_);
    return written;
}

DbResult<bool> RootScanBuffers::rootStands(DbSession& session) {
    auto root = readLibraryRootById(session, rootId_);
    if (!root) return tl::make_unexpected(root.error());
    if (*root) return true;
    discard();
    if (onRootGone_) onRootGone_();
    return false;
}

DbResult<void> RootScanBuffers::writePendingRows(DbSession& session) {
    Pending taken;
    {
        std::lock_guard lock(mutex_);
        if (discarded_) return {};
        std::swap(taken, pending_);
    }
    if (taken.empty()) return {};
    return session.transaction([&]() -> DbResult<void> {
        auto stands = rootStands(session);
        if (!stands) return tl::make_unexpected(stands.error());
        if (!*stands) return {};
        if (auto done = saveLibraryEpisodes(session, taken.episodes); !done) return done;
        if (auto done = saveLibraryMovies(session, taken.films); !done) return done;
        if (auto done = saveLibraryMediaItems(session, taken.mediaItems); !done) return done;
        // The replaced rows go only after their successors are written.
        if (auto done = deleteNonManualRowsByPaths(session, true, taken.staleEpisodePaths); !done) {
            return tl::make_unexpected(done.error());
        }
        if (auto done = deleteNonManualRowsByPaths(session, false, taken.staleMoviePaths); !done) {
            return tl::make_unexpected(done.error());
        }
        if (auto done = deleteMediaItemsByPaths(session, taken.mediaItemPathsToDelete); !done) {
            return tl::make_unexpected(done.error());
        }
        return {};
    });
}

DbResult<bool> RootScanBuffers::runWhileRootStands(const std::function<DbResult<void>(DbSession& session)>& work) {
    return database_.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<bool> {
            if (isDiscarded()) return false;
            auto stands = rootStands(session);
            if (!stands || !*stands) return stands;
            if (auto done = work(session); !done) return tl::make_unexpected(done.error());
            return true;
        });
    });
}

void RootScanBuffers::discard() {
    std::lock_guard lock(mutex_);
    discarded_ = true;
    pending_ = {};
}

bool RootScanBuffers::isDiscarded() const {
    std::lock_guard lock(mutex_);
    return discarded_;
}

void RootScanBuffers::clear() {
    std::lock_guard lock(mutex_);
    pending_ = {};
}

}  // namespace vlx
