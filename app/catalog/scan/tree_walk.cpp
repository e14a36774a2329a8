#include "app/catalog/scan/tree_walk.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/thread_barrier.h"

#include <QDebug>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

QString childPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The most files a worker takes from the queue at once, and how many must
// wait before an idle worker is woken while another one works.
constexpr std::size_t kFilesPerTake = 16;
constexpr std::size_t kFilesToWakeFor = 4 * kFilesPerTake;

void sortByName(std::vector<FsEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
}

Result<std::vector<FsEntry>> sortedListing(const ScanFileSystem& fileSystem, const QString& folder) {
    auto listed = fileSystem.listFolder(folder);
    if (listed) sortByName(*listed);
    return listed;
}

// Lists the tree folder by folder, depth first in name order, without
// following links; hands each listed folder to `onFolder` (which may take its
// entries: its subfolders are noted before) until it returns false or `stop`
// fires. Folders that `skip` names are not listed. With `shared`, the
// listings are shared with another pass as `pass`. Yields whether it ran to
// the end.
bool forEachFolder(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(ListedFolder& folder)>& onFolder,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries,
                   const FolderSkip& skip, SharedTreeListings* shared = nullptr,
                   SharedTreeListings::Pass pass = SharedTreeListings::Pass::walk) {
    struct FinishShare {
        SharedTreeListings* shared;
        SharedTreeListings::Pass pass;
        ~FinishShare() {
            if (shared) shared->finish(pass);
        }
    } finishOnExit{shared, pass};
    // Folders still to list, the next one on top; a folder is listed only when
    // its turn comes, so the stack holds paths, not listings.
    std::vector<QString> stack;
    std::size_t index = 0;
    ListedFolder listing{root, std::move(rootEntries)};
    while (true) {
        if (stop.stop_requested()) return false;
        if (index > 0 || listing.entries.empty()) {
            auto listed =
                shared ? shared->list(pass, index, listing.path, fileSystem) : sortedListing(fileSystem, listing.path);
            if (listed) {
                listing.entries = std::move(*listed);
            } else {
                listing.entries.clear();
                if (onError) onError(listed.error());
            }
        } else {
            sortByName(listing.entries);
        }
        ++index;
        const std::size_t below = stack.size();
        for (const FsEntry& entry : listing.entries) {
            if (entry.type != FsEntryType::folder) continue;
            QString path = childPath(listing.path, entry.name);
            if (!skip || !skip(path)) stack.push_back(std::move(path));
        }
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(below), stack.end());
        if (!onFolder(listing)) return false;
        if (stack.empty()) return true;
        listing = ListedFolder{std::move(stack.back()), {}};
        stack.pop_back();
    }
}

SharedTreeListings::Pass otherPass(SharedTreeListings::Pass pass) {
    return pass == SharedTreeListings::Pass::walk ? SharedTreeListings::Pass::count : SharedTreeListings::Pass::walk;
}

std::size_t slotOf(SharedTreeListings::Pass pass) {
    return pass == SharedTreeListings::Pass::walk ? 0 : 1;
}

std::size_t namesOf(const Result<std::vector<FsEntry>>& result) {
    return result ? result->size() : 0;
}

}  // namespace

bool SharedTreeListings::keepsFor(Pass other, std::size_t index) const {
    return !finished_[slotOf(other)] && next_[slotOf(other)] <= index && keptNames_ < mostKept_;
}

void SharedTreeListings::drop(std::map<std::size_t, Kept>::iterator kept) {
    if (kept->second.result) keptNames_ -= namesOf(*kept->second.result);
    kept_.erase(kept);
}

Result<std::vector<FsEntry>> SharedTreeListings::list(Pass pass, std::size_t index, const QString& path,
                                                      const ScanFileSystem& fileSystem) {
    const Pass other = otherPass(pass);
    std::unique_lock lock(mutex_);
    next_[slotOf(pass)] = index + 1;
    auto found = kept_.find(index);
    if (found != kept_.end() && found->second.path == path) {
        // The other pass lists it or has listed it; a listing that failed
        // on its way (it threw) is gone, and this pass lists it itself.
        listed_.wait(lock, [&] {
            found = kept_.find(index);
            return found == kept_.end() || !found->second.listing;
        });
        if (found != kept_.end()) {
            keptNames_ -= namesOf(*found->second.result);
            Result<std::vector<FsEntry>> result = std::move(*found->second.result);
            kept_.erase(found);
            return result;
        }
    } else if (found != kept_.end()) {
        // The other pass's folder at this place is another one: the tree
        // changed between the two, and no pass takes that listing.
        drop(found);
    } else if (keepsFor(other, index)) {
        kept_.emplace(index, Kept{path, pass, true, std::nullopt});
        lock.unlock();
        std::optional<Result<std::vector<FsEntry>>> listed;
        try {
            listed = sortedListing(fileSystem, path);
        } catch (...) {
            lock.lock();
            if (const auto mine = kept_.find(index); mine != kept_.end() && mine->second.listedBy == pass) {
                drop(mine);
            }
            listed_.notify_all();
            throw;
        }
        lock.lock();
        if (const auto mine = kept_.find(index); mine != kept_.end() && mine->second.listedBy == pass) {
            mine->second.result = *listed;
            mine->second.listing = false;
            keptNames_ += namesOf(*listed);
        }
        listed_.notify_all();
        return std::move(*listed);
    }
    lock.unlock();
    return sortedListing(fileSystem, path);
}

void SharedTreeListings::offer(Pass pass, std::size_t index, const QString& path, const std::vector<FsEntry>& entries) {
    std::lock_guard lock(mutex_);
    next_[slotOf(pass)] = index + 1;
    if (!keepsFor(otherPass(pass), index) || kept_.count(index) > 0) return;
    std::vector<FsEntry> sorted = entries;
    sortByName(sorted);
    keptNames_ += sorted.size();
    kept_.emplace(index, Kept{path, pass, false, Result<std::vector<FsEntry>>(std::move(sorted))});
}

void SharedTreeListings::finish(Pass pass) {
    std::lock_guard lock(mutex_);
    finished_[slotOf(pass)] = true;
    for (auto kept = kept_.begin(); kept != kept_.end();) {
        const auto next = std::next(kept);
        if (kept->second.listedBy != pass && !kept->second.listing) drop(kept);
        kept = next;
    }
    listed_.notify_all();
}

bool listTreeFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(const QString& path)>& onFile,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries) {
    return forEachFolder(fileSystem, root, stop,
                         [&](const ListedFolder& folder) {
                             for (const FsEntry& entry : folder.entries) {
                                 if (stop.stop_requested()) return false;
                                 if (entry.type == FsEntryType::file && !onFile(childPath(folder.path, entry.name)))
                                     return false;
                             }
                             return true;
                         },
                         onError, std::move(rootEntries), {});
}

namespace {

// One walk of `walkRootTree`: its listing thread, its workers and the queue
// between them.
class RootTreeWalk {
public:
    RootTreeWalk(const ScanFileSystem& fileSystem, const QString& root, int workers,
                 const std::function<void(const WalkedFile& file)>& handle, const WalkRules& rules)
        : fileSystem_(fileSystem),
          root_(root),
          handle_(handle),
          rules_(rules),
          count_(std::max(1, workers)),
          pauseAt_(static_cast<std::size_t>(std::max(1, rules.limits.pauseAt))),
          resumeBelow_(std::min(pauseAt_, static_cast<std::size_t>(std::max(1, rules.limits.resumeBelow)))),
          runLength_(std::min(kFilesPerTake, pauseAt_)) {}

    WalkStats run(std::vector<FsEntry> rootEntries, std::stop_token stop) {
        // The caller's stop, or a thread that failed, ends the walk and wakes
        // every thread that waits.
        const std::stop_callback forwardStop(stop, [this] { halt_.request_stop(); });
        const std::stop_callback wakeOnHalt(halted_, [this] {
            std::lock_guard lock(mutex_);
            dataAvailable_.notify_all();
            roomAvailable_.notify_all();
        });
        std::jthread listing([&](std::stop_token) {
            fail(runBehindBarrier(QStringLiteral("scan listing"), [&] { listAll(std::move(rootEntries)); }));
            std::lock_guard lock(mutex_);
            listingDone_ = true;
            dataAvailable_.notify_all();
        });
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) {
            pool.emplace_back([this](std::stop_token) {
                fail(runBehindBarrier(QStringLiteral("scan worker"), [this] { handleAll(); }));
            });
        }
        pool.clear();
        listing.join();
        if (failure_) std::rethrow_exception(failure_);
        return stats_;
    }

private:
    // The files of one folder that wait for workers, in name order, with what
    // the rules keep of the folder; shared by the runs cut from them.
    struct FolderFiles {
        std::shared_ptr<const ListedFolder> folder;
        std::vector<QString> names;
    };
    // Consecutive files of one folder: names[next, end).
    struct Run {
        std::shared_ptr<const FolderFiles> files;
        std::size_t next = 0;
        std::size_t end = 0;
    };

    void fail(std::exception_ptr failure) {
        if (!failure) return;
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::move(failure);
        }
        halt_.request_stop();
    }

    // Waking a worker costs the one that wakes it more than a worker's file:
    // an idle one is woken only when enough files wait for a few takes, or
    // when none works, so that a slow listing's files do not wait for the
    // next ones. Under the lock.
    void wakeAnIdleWorkerIfDue() {
        if (idleWorkers_ == 0 || waiting_ == 0) return;
        if (waiting_ >= kFilesToWakeFor || idleWorkers_ == count_) dataAvailable_.notify_one();
    }

    // A folder's files go into the queue as runs of a few files, under one
    // lock, with what the rules keep of the folder: the listing hands over
    // the names it is done with instead of queuing each file, and a worker
    // makes the file's path itself, so that the memory of the path is taken
    // and given back on one thread. Workers wake idle ones only as
    // `wakeAnIdleWorkerIfDue` says: a cascade of wake-ups for every folder
    // costs the listing, whose lock they all take, more than the files. The
    // listing pauses while the queue is full.
    //
    // The listing also keeps each queued folder until its files are handled
    // and lets go of it itself (what is left when the walk ends goes with the
    // walk): the names were taken on the listing's thread, and giving them
    // back on the workers' would make every name the listing takes wait for
    // the lock of its thread's heap.
    bool queueFolder(ListedFolder& listing) {
        while (!inFlight_.empty() && inFlight_.front().use_count() == 1) inFlight_.pop_front();
        auto kept = std::make_shared<ListedFolder>();
        kept->path = listing.path;
        auto files = std::make_shared<FolderFiles>();
        files->names.reserve(listing.entries.size());
        for (FsEntry& entry : listing.entries) {
            if (rules_.keepInFolder && rules_.keepInFolder(entry)) kept->entries.push_back(entry);
            if (entry.type == FsEntryType::file) files->names.push_back(std::move(entry.name));
        }
        files->folder = std::move(kept);
        const std::shared_ptr<const FolderFiles> queued = std::move(files);
        const std::size_t total = queued->names.size();
        if (total > 0) inFlight_.push_back(queued);
        std::unique_lock lock(mutex_);
        for (std::size_t next = 0; next < total;) {
            const std::size_t length = std::min(runLength_, total - next);
            waitForRoom(lock, length);
            if (halted_.stop_requested()) return false;
            queue_.push_back(Run{queued, next, next + length});
            next += length;
            waiting_ += length;
            stats_.filesListed += static_cast<int>(length);
            stats_.largestQueue = std::max(stats_.largestQueue, static_cast<int>(waiting_));
        }
        wakeAnIdleWorkerIfDue();
        return !halted_.stop_requested();
    }

    // Pauses the listing until `length` more files fit under the queue's
    // bound (or the walk halts).
    void waitForRoom(std::unique_lock<std::mutex>& lock, std::size_t length) {
        while (waiting_ + length > pauseAt_ && !halted_.stop_requested()) {
            paused_ = true;
            dataAvailable_.notify_all();
            roomAvailable_.wait(lock, [&] { return !paused_ || halted_.stop_requested(); });
        }
    }

    void listAll(std::vector<FsEntry> rootEntries) {
        forEachFolder(
            fileSystem_, root_, halted_, [this](ListedFolder& listing) { return queueFolder(listing); },
            [](const QString& error) {
                qWarning().noquote() << QStringLiteral("scanLibraryRoot: skipping inaccessible path — %1").arg(error);
            },
            std::move(rootEntries), rules_.skipFolder, rules_.sharedListings, SharedTreeListings::Pass::walk);
    }

    // Takes a worker's share of the waiting files into `taken`; false when
    // the walk is over for the workers.
    bool takeShare(std::vector<Run>& taken) {
        std::unique_lock lock(mutex_);
        ++idleWorkers_;
        dataAvailable_.wait(lock, [&] { return waiting_ > 0 || listingDone_ || halted_.stop_requested(); });
        --idleWorkers_;
        if (halted_.stop_requested() || waiting_ == 0) return false;
        const std::size_t share = std::max<std::size_t>(1, waiting_ / (2 * count_));
        std::size_t take = std::min(kFilesPerTake, share);
        waiting_ -= take;
        while (take > 0) {
            Run& front = queue_.front();
            const std::size_t part = std::min(take, front.end - front.next);
            taken.push_back(Run{front.files, front.next, front.next + part});
            front.next += part;
            take -= part;
            if (front.next == front.end) queue_.pop_front();
        }
        wakeAnIdleWorkerIfDue();
        if (paused_ && waiting_ < resumeBelow_) {
            paused_ = false;
            roomAvailable_.notify_all();
        }
        return true;
    }

    // A few files at a time, so that handing them over costs little.
    void handleAll() {
        std::vector<Run> taken;
        while (true) {
            taken.clear();
            if (!takeShare(taken)) return;
            for (const Run& run : taken) {
                for (std::size_t i = run.next; i < run.end; ++i) {
                    if (halted_.stop_requested()) return;
                    const QString& name = run.files->names[i];
                    handle_(WalkedFile{childPath(run.files->folder->path, name), name, run.files->folder});
                }
            }
        }
    }

    const ScanFileSystem& fileSystem_;
    const QString& root_;
    const std::function<void(const WalkedFile& file)>& handle_;
    const WalkRules& rules_;
    const int count_;
    const std::size_t pauseAt_;
    // While paused: the level at which the listing goes on.
    const std::size_t resumeBelow_;
    // Runs never pass the queue's bound on their own.
    const std::size_t runLength_;

    std::mutex mutex_;
    std::condition_variable dataAvailable_;
    std::condition_variable roomAvailable_;
    std::deque<Run> queue_;
    std::size_t waiting_ = 0;  // files in the queue's runs
    int idleWorkers_ = 0;
    bool listingDone_ = false;
    bool paused_ = false;
    WalkStats stats_;
    std::exception_ptr failure_;
    std::stop_source halt_;
    const std::stop_token halted_ = halt_.get_token();
    // The listing's own: the queued folders it lets go of once handled.
    std::deque<std::shared_ptr<const FolderFiles>> inFlight_;
};

}  // namespace

int indexWorkerCountFor(int logicalProcessors) {
    return logicalProcessors < 8 ? 3 : 6;
}

WalkStats walkRootTree(const ScanFileSystem& fileSystem, const QString& root, std::vector<FsEntry> rootEntries,
                       int workers, std::stop_token stop, const std::function<void(const WalkedFile& file)>& handle,
                       const WalkRules& rules) {
    return RootTreeWalk(fileSystem, root, workers, handle, rules).run(std::move(rootEntries), std::move(stop));
}

int countIndexableFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                        const std::function<bool(const QString& path)>& excluded,
                        const std::function<void(int count, bool final)>& onCount, SharedTreeListings* sharedListings) {
    int count = 0;
    forEachFolder(
        fileSystem, root, stop,
        [&](const ListedFolder& folder) {
            for (const FsEntry& entry : folder.entries) {
                if (stop.stop_requested()) return false;
                if (entry.type != FsEntryType::file || isScannerSkippedFileName(entry.name)) continue;
                if (!indexedFileKind(entry.name)) continue;
                if (excluded && excluded(childPath(folder.path, entry.name))) continue;
                ++count;
                if (count % 250 == 0 && onCount) onCount(count, false);
            }
            return true;
        },
        {}, {}, [&](const QString& folder) { return isScannerSkippedFolderBelow(root, folder); }, sharedListings,
        SharedTreeListings::Pass::count);
    if (!stop.stop_requested() && onCount) onCount(count, true);
    return count;
}

}  // namespace vlx
