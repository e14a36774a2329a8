/*
 * Collects the rows that scan workers produce and hands them in batches to one writer thread,
 * which stores them through the database worker. Workers encode a row first, then add it to
 * pending_ under mutex_; the writer swaps the whole batch out and writes it with the mutex
 * released. Every wait uses the one condition variable changed_, so a change to the flags or to
 * pending_ that a waiter depends on has to be followed by notify_all. The first failure is kept in
 * failure_ and comes out at the forced flush, which belongs after the last queued row.
 */
#include "app/catalog/scan/scan_buffers.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/thread_barrier.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"

#include <QDebug>

namespace vlx {
namespace {

// Each path takes one bound parameter, hence chunkSizeFor(1). The result counts deleted rows, not
// paths. A list may need several statements, so a caller that wants all or nothing has to run this
// inside a transaction, as writeTaken does for writeRows. The table and the condition go into the
// SQL as they are and must be fixed text, never input.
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

// The NULL test is needed because in SQL NULL != 'user' is not true, so rows without a match
// source would otherwise be left out. The leading space separates the text from the closing
// bracket before it.
constexpr char kNotManual[] = " AND (match_source IS NULL OR match_source != 'user')";

QByteArray libraryTable(bool episodes) { return episodes ? "library_episodes" : "library_movies"; }

// The paths of the list that have a row the delete would take; read in the
// delete's transaction, so that a reclassification is logged only for a
// row that was there.
DbResult<QStringList> pathsWithNonManualRows(DbSession& session, bool episodes, const QStringList& paths) {
    QStringList found;
    const std::vector<QString> list(paths.begin(), paths.end());
    auto done = forEachChunk<QString>(list, chunkSizeFor(1), [&](const std::vector<QString>& chunk) {
        // The condition has to stay the same as that of the delete, or the log would name rows
        // that were kept. DISTINCT names a path once even if several rows share it.
        return session.query("SELECT DISTINCT file_path FROM " + libraryTable(episodes) + " WHERE file_path IN (" +
                                 placeholders(static_cast<int>(chunk.size())) + ')' + kNotManual,
                             SqlParams(chunk.begin(), chunk.end()), [&](const ResultRow& row) {
                                 found << row.text(0);
                                 return true;
                             });
    });
    if (!done) return tl::make_unexpected(done.error());
    return found;
}

QString reclassificationText(const QString& path, bool toFilm) {
    return toFilm ? QStringLiteral("%1 TV → movie").arg(path) : QStringLiteral("%1 movie → TV").arg(path);
}

}  // namespace

DbResult<int> deleteNonManualRowsByPaths(DbSession& session, bool episodes, const QStringList& paths) {
    return deleteByPaths(session, libraryTable(episodes), QByteArray(kNotManual), paths);
}

DbResult<int> deleteMediaItemsByPaths(DbSession& session, const QStringList& paths) {
    return deleteByPaths(session, "library_media_items", {}, paths);
}

// The write interval counts from construction, so a first lone row becomes due 1.5 s after that,
// not after it was queued.
RootScanBuffers::RootScanBuffers(LibraryDatabase& database, const Clock& clock, qint64 rootId, std::stop_token stop,
                                 std::function<void()> onRootGone, std::function<void()> beforeWrite)
    : database_(database),
      clock_(clock),
      rootId_(rootId),
      stop_(std::move(stop)),
      onRootGone_(std::move(onRootGone)),
      beforeWrite_(std::move(beforeWrite)),
      lastWrite_(clock.steadyNow()),
      writer_([this](std::stop_token writerStop) { writeUntilStopped(std::move(writerStop)); }) {}

RootScanBuffers::~RootScanBuffers() {
    // The stop request also wakes a writer that is waiting on changed_. The join comes before any
    // member goes, since the writer uses them all, releasing_ included.
    writer_.request_stop();
    writer_.join();
}

bool RootScanBuffers::queue(const std::function<void(Pending& pending)>& add) {
    std::unique_lock lock(mutex_);
    // A worker gets in at 3,999 waiting rows and waits at 4,000. Discarding or the writer's end
    // also releases it, as nobody would make room any more. When the scan's stop ends the wait,
    // the row is still added.
    changed_.wait(lock, stop_, [&] {
        return discarded_ || writerEnded_ || pending_.rowCount() < static_cast<std::size_t>(kMostRowsWaiting);
    });
    if (discarded_) return false;
    add(pending_);
    return true;
}

// Takes the mutex itself, so it must run before queue and never under the lock. Only the first
// failure is kept; later ones are just logged.
std::optional<EncodedNewRow> RootScanBuffers::accepted(DbResult<EncodedNewRow> row) {
    if (row) return std::move(*row);
    qWarning().noquote() << QStringLiteral("scanLibraryRoot: a new row was refused — %1").arg(row.error().message);
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = row.error();
    return std::nullopt;
}

bool RootScanBuffers::queueEpisode(const LibraryEpisode& episode, const QString& staleMoviePath,
                                   bool removeFromMediaItems) {
    auto row = accepted(encodeNewRow(episode));
    // Leaving here also keeps the stale path out of the queue, so a refused episode does not cost
    // the file its old film row.
    if (!row) return false;
    // The row can be moved out of the capture because queue calls the function at most once, and
    // before it returns.
    return queue([&](Pending& pending) {
        if (removeFromMediaItems) pending.mediaItemPathsToDelete << episode.filePath;
        if (!staleMoviePath.isEmpty()) pending.staleMoviePaths << staleMoviePath;
        pending.episodes.push_back(std::move(*row));
    });
}

bool RootScanBuffers::queueFilm(const LibraryMovie& film, const QString& staleEpisodePath, bool removeFromMediaItems) {
    auto row = accepted(encodeNewRow(film));
    if (!row) return false;
    return queue([&](Pending& pending) {
        if (removeFromMediaItems) pending.mediaItemPathsToDelete << film.filePath;
        if (!staleEpisodePath.isEmpty()) pending.staleEpisodePaths << staleEpisodePath;
        pending.films.push_back(std::move(*row));
    });
}

bool RootScanBuffers::queueMediaItem(const LibraryMediaItem& item) {
    auto row = accepted(encodeNewRow(item));
    if (!row) return false;
    return queue([&](Pending& pending) { pending.mediaItems.push_back(std::move(*row)); });
}

bool RootScanBuffers::queueStaleRow(const QString& path, bool episodeRow) {
    return queue([&](Pending& pending) { (episodeRow ? pending.staleEpisodePaths : pending.staleMoviePaths) << path; });
}

// The caller holds mutex_. With 200 rows a write is due at once, with 199 only when 1.5 s have
// passed since the last write began. Paths to delete do not count as rows, so a batch of deletions
// alone waits for the interval.
bool RootScanBuffers::writeDueLocked(std::chrono::steady_clock::time_point now) const {
    return pending_.rowCount() >= static_cast<std::size_t>(kRowsPerWrite) ||
           (!pending_.empty() && now - lastWrite_ >= kWriteInterval);
}

DbResult<void> RootScanBuffers::flushPendingRows(bool force) {
    std::unique_lock lock(mutex_);
    // A discarded scan has nothing left to store, so this reports success even if an earlier write
    // failed.
    if (discarded_) {
        pending_ = {};
        return {};
    }
    if (!force) {
        // While a write runs or is already requested there is nothing to do: the writer looks for
        // due rows itself when it finishes. This path never waits for a write and does not report
        // failure_.
        if (!writing_ && !writeWanted_ && writeDueLocked(clock_.steadyNow())) {
            writeWanted_ = true;
            changed_.notify_all();
        }
        return {};
    }
    // Until everything queued is written (or dropped) and no write is under way.
    while (!writerEnded_ && (writing_ || writeWanted_ || !pending_.empty())) {
        // If 30 rows wait while a write runs, the first pass only waits; once writing_ is false,
        // the next pass requests a write for the 30, and the loop ends when that one is done.
        if (!writing_ && !pending_.empty()) {
            writeWanted_ = true;
            changed_.notify_all();
        }
        changed_.wait(lock);
    }
    if (failure_) return tl::make_unexpected(*failure_);
    return {};
}

void RootScanBuffers::writeUntilStopped(std::stop_token stop) {
    const auto failed = runBehindBarrier(QStringLiteral("scan writer"), [&] {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, stop, [&] { return writeWanted_; });
            // Stop is tested before the batch is taken, so a requested write that has not begun is
            // dropped.
            if (stop.stop_requested()) return;
            Pending taken;
            // The swap leaves pending_ empty, which makes room for waiting workers; the notify
            // below wakes them before the write starts.
            std::swap(taken, pending_);
            writeWanted_ = false;
            // Set in the same locked section as the swap, so a forced flush never sees an empty
            // queue and no write while a batch is in hand.
            writing_ = true;
            lastWrite_ = clock_.steadyNow();
            changed_.notify_all();
            // The mutex must be free during the write, because isDiscarded and discard lock it
            // from the database worker and it is not recursive.
            lock.unlock();
            writeTaken(std::move(taken));
            lock.lock();
            writing_ = false;
            // Rows that became due while this write ran go next.
            if (!discarded_ && writeDueLocked(clock_.steadyNow())) writeWanted_ = true;
            changed_.notify_all();
        }
    });
    std::lock_guard lock(mutex_);
    if (failed && !failure_) failure_ = DbError::of(DbError::Kind::Failed, exceptionText(failed));
    // An exception out of writeTaken leaves this flag set. writerEnded_ then frees a forced flush
    // and workers waiting for room, which would otherwise wait for a writer that is gone.
    writing_ = false;
    writerEnded_ = true;
    changed_.notify_all();
}

void RootScanBuffers::writeTaken(Pending taken) {
    if (taken.empty()) return;
    if (beforeWrite_) beforeWrite_();
    ReplacedRows replaced;
    auto written = database_.run([&](DbSession& session) -> DbResult<void> {
        // Asked on the database worker, when the write's turn has come, so that a discard made
        // while it waited still counts.
        if (isDiscarded()) return {};
        return session.transaction([&]() -> DbResult<void> {
            auto stands = rootStands(session);
            if (!stands) return tl::make_unexpected(stands.error());
            // A root that is gone is no failure: the transaction ends with nothing written, and
            // replaced stays empty, so nothing is logged as reclassified.
            if (!*stands) return {};
            auto rows = writeRows(session, taken);
            if (!rows) return tl::make_unexpected(rows.error());
            replaced = std::move(*rows);
            return {};
        });
    });
    // A reclassification is reported only once its transaction stands, so
    // that the log never tells of a row that is still there.
    if (written) {
        for (const bool toFilm : {true, false}) {
            for (const QString& path : toFilm ? replaced.episodePaths : replaced.moviePaths) {
                qInfo().noquote() << QStringLiteral("scan: reclassified %1 (removed stale %2 row)")
                                         .arg(reclassificationText(path, toFilm),
                                              toFilm ? QStringLiteral("episode") : QStringLiteral("movie"));
            }
        }
    } else {
        for (const bool toFilm : {true, false}) {
            for (const QString& path : toFilm ? taken.staleEpisodePaths : taken.staleMoviePaths) {
                qWarning().noquote() << QStringLiteral("scan: reclassifying %1 failed; its %2 row stays — %3")
                                            .arg(reclassificationText(path, toFilm),
                                                 toFilm ? QStringLiteral("episode") : QStringLiteral("movie"),
                                                 written.error().message);
            }
        }
    }
    // Freeing thousands of rows takes the writer a few milliseconds; they go
    // on a thread of their own so that the next write starts at once.
    const std::size_t rowCount = taken.rowCount();
    // The rows are moved away here, so the log lines and the count above have to come first.
    // Assigning to the jthread joins the previous one, so at most one such thread runs at a time.
    releasing_ = std::jthread([rows = std::move(taken)]() mutable { rows = {}; });
    if (written) return;
    qWarning().noquote()
        << QStringLiteral("scanLibraryRoot: writing %1 rows failed — %2").arg(rowCount).arg(written.error().message);
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = written.error();
}

DbResult<RootScanBuffers::ReplacedRows> RootScanBuffers::writeRows(DbSession& session, const Pending& rows) {
    struct NewRows {
        const TableDef& table;
        const std::vector<EncodedNewRow>& rows;
        InsertMode mode;
    };
    // On a conflict, OrIgnore keeps the episode or film row already stored, while OrReplace lets
    // the new Home media row take its place.
    for (const NewRows& batch : {NewRows{LibraryEpisodes::definition(), rows.episodes, InsertMode::OrIgnore},
                                 NewRows{LibraryMovies::definition(), rows.films, InsertMode::OrIgnore},
                                 NewRows{LibraryMediaItems::definition(), rows.mediaItems, InsertMode::OrReplace}}) {
        if (auto done = insertEncodedRows(session, batch.table, batch.rows, batch.mode); !done) {
            return tl::make_unexpected(done.error());
        }
    }
    // The replaced rows go only after their successors are written.
    auto episodePaths = pathsWithNonManualRows(session, true, rows.staleEpisodePaths);
    if (!episodePaths) return tl::make_unexpected(episodePaths.error());
    auto moviePaths = pathsWithNonManualRows(session, false, rows.staleMoviePaths);
    if (!moviePaths) return tl::make_unexpected(moviePaths.error());
    // The two lookups above must come before these deletes, or they would find no rows to report.
    if (auto done = deleteNonManualRowsByPaths(session, true, rows.staleEpisodePaths); !done) {
        return tl::make_unexpected(done.error());
    }
    if (auto done = deleteNonManualRowsByPaths(session, false, rows.staleMoviePaths); !done) {
        return tl::make_unexpected(done.error());
    }
    if (auto done = deleteMediaItemsByPaths(session, rows.mediaItemPathsToDelete); !done) {
        return tl::make_unexpected(done.error());
    }
    return ReplacedRows{std::move(*episodePaths), std::move(*moviePaths)};
}

DbResult<bool> RootScanBuffers::rootStands(DbSession& session) {
    auto root = readLibraryRootById(session, rootId_);
    if (!root) return tl::make_unexpected(root.error());
    if (*root) return true;
    // Discarding first means that no worker can queue more rows by the time the callback runs.
    // Both happen on the database worker, inside the open transaction.
    discard();
    if (onRootGone_) onRootGone_();
    return false;
}

DbResult<bool> RootScanBuffers::runWhileRootStands(const std::function<DbResult<void>(DbSession& session)>& work) {
    return database_.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<bool> {
            if (isDiscarded()) return false;
            auto stands = rootStands(session);
            // Passes on either the read error or the plain false.
            if (!stands || !*stands) return stands;
            if (auto done = work(session); !done) return tl::make_unexpected(done.error());
            return true;
        });
    });
}

void RootScanBuffers::discard() {
    std::lock_guard lock(mutex_);
    // Nothing sets this back, unlike clear, which empties the queue but lets later rows in.
    discarded_ = true;
    pending_ = {};
    changed_.notify_all();
}

bool RootScanBuffers::isDiscarded() const {
    std::lock_guard lock(mutex_);
    return discarded_;
}

void RootScanBuffers::clear() {
    std::lock_guard lock(mutex_);
    pending_ = {};
    changed_.notify_all();
}

}  // namespace vlx
