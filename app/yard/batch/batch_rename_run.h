#pragma once

#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/yard/batch/rename_run_hooks.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace vlx {

class ChunkRecords;
class LibraryDatabase;
struct MediaItem;
struct RenameRunContext;

// Items whose disk steps are journalled together, and whose records are
// written together: each chunk pays one synced journal write and one record
// transaction, and a stop or a kill never leaves more than two chunks open.
// A commit costs far more than the rows in it (every page it touches is
// encrypted and written again), so chunks are large.
inline constexpr std::size_t kRenameChunkItems = 512;
// Nothing overlaps the records of a run's last chunk: they are the one wait
// at its end, so a run ends with a chunk of at most this many items.
inline constexpr std::size_t kLastRenameChunkItems = 128;
// Where the chunk that begins at item `start` of a run of `total` ends:
// `kRenameChunkItems` further, except that the last chunk is kept short (the
// one before it gives it the rest).
constexpr std::size_t renameChunkEnd(std::size_t start, std::size_t total) {
    const std::size_t left = total - start;
    if (left > kRenameChunkItems + kLastRenameChunkItems) return start + kRenameChunkItems;
    if (left > kLastRenameChunkItems) return total - kLastRenameChunkItems;
    return total;
}
class ReviewDismissalStore;
class SwitchingYardState;

// The batch rename of the Switching Yard: the "Ready" items among the ids get
// their proposed names on disk, one after another, and every other item is
// left alone. Only one run works at a time in the whole program: the Yard
// state's rename flag is taken as the call arrives, and a call made while a
// run works waits in line and runs after it. Runs work on this object's own
// thread; the Yard state hears of their progress from there. A run can be
// asked to stop: it ends before its next item, and runs waiting in line are
// dropped.
class BatchRenameRun : public QObject {
    Q_OBJECT
public:
    BatchRenameRun(LibraryDatabase& database, SwitchingYardState& state, ReviewDismissalStore* dismissals,
                   RenameRunHooks hooks = {}, QObject* parent = nullptr);
    // Waits for the runs still in line.
    ~BatchRenameRun() override;

    // Renames the "Ready" items among `ids`, in the order given; the future
    // gives the number of files renamed on disk.
    QFuture<int> renameReady(const QList<qint64>& ids);

    // Asks the runs asked for so far to stop: the one under way ends before
    // its next item (the item it works on finishes with its record), the
    // ones waiting in line rename nothing and give 0. Items not reached stay
    // as they were. Runs asked for afterwards are not affected. From any
    // thread.
    void requestStop();

    // The subtitle sidecars the last run left under their old names.
    QList<SidecarRenameOutcome> lastSidecarIssues() const;

private:
    int runOnce(const QList<qint64>& ids, quint64 ticket);
    int renameItems(const QList<qint64>& ids, quint64 ticket);
    // Plans, journals and renames the chunk of items that begins at `start`;
    // gives the position after the last item reached (a stop ends it early).
    std::size_t renameChunk(RenameRunContext& run, std::vector<MediaItem>& items, const std::vector<bool>& clashes,
                            std::size_t start, quint64 ticket, ChunkRecords& records, int& renamed);
    // What the run leaves for those who ask and the neighbours it tells.
    void afterRun(const RenameRunContext& run, int renamed);
    // Whether the run holding `ticket` was asked to stop.
    bool stopAsked(quint64 ticket) const;
    void finishRun();

    LibraryDatabase& database_;
    SwitchingYardState& state_;
    ReviewDismissalStore* dismissals_;
    RenameRunHooks hooks_;
    QThreadPool pool_;          // one thread: runs never overlap and keep their order
    mutable std::mutex mutex_;  // guards the fields below
    int inLine_ = 0;            // runs asked for and not yet finished
    bool holdsFlag_ = false;    // these runs took the Yard's rename flag (and so give it back)
    quint64 nextTicket_ = 0;    // handed to each run as it is asked for, in order
    // Runs whose ticket is below this were asked to stop; it only grows, so a
    // stop never reaches a run asked for after it.
    std::atomic<quint64> stopBelow_{0};
    QList<SidecarRenameOutcome> sidecarIssues_;
};

}  // namespace vlx
