#include "app/library/scan/tree_walk.h"

#include "app/library/scan/file_kinds.h"
#include "app/library/scan/thread_barrier.h"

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

// Lists the tree folder by folder, depth first in name order, without
// following links; hands each listed folder to `onFolder` (which may take its
// entries: its subfolders are noted before) until it returns false or `stop`
// fires. Folders that `skip` names are not listed. Yields whether it ran to
// the end.
bool forEachFolder(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(ListedFolder& folder)>& onFolder,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries,
                   const FolderSkip& skip) {
    // Folders still to list, the next one on top; a folder is listed only when
    // its turn comes, so the stack holds paths, not listings.
    std::vector<QString> stack;
    bool first = true;
    ListedFolder listing{root, std::move(rootEntries)};
    while (true) {
        if (stop.stop_requested()) return false;
        if (!first || listing.entries.empty()) {
            auto listed = fileSystem.listFolder(listing.path);
            if (listed) {
                listing.entries = std::move(*listed);
            } else {
                listing.entries.clear();
                if (onError) onError(listed.error());
            }
        }
        first = false;
        sortByName(listing.entries);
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

}  // namespace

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

WalkStats walkRootTree(const ScanFileSystem& fileSystem, const QString& root, std::vector<FsEntry> rootEntries,
                       int workers, std::stop_token stop, const std::function<void(const WalkedFile& file)>& handle,
                       const WalkRules& rules) {
    const WalkQueueLimits& limits = rules.limits;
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
    struct Shared {
        std::mutex mutex;
        std::condition_variable dataAvailable;
        std::condition_variable roomAvailable;
        std::deque<Run> queue;
        std::size_t waiting = 0;  // files in the queue's runs
        int idleWorkers = 0;
        bool listingDone = false;
        bool paused = false;
        std::size_t resumeBelow = 0;    // while paused: the level at which the listing goes on
        std::size_t mostWhileHeld = 0;  // files that waited at most while the workers were held
        WalkStats stats;
        std::exception_ptr failure;
        std::stop_source halt;
    } shared;
    // The caller's stop, or a thread that failed, ends the walk and wakes
    // every thread that waits.
    const std::stop_callback forwardStop(stop, [&shared] { shared.halt.request_stop(); });
    const std::stop_token halted = shared.halt.get_token();
    const std::stop_callback wakeOnHalt(halted, [&shared] {
        std::lock_guard lock(shared.mutex);
        shared.dataAvailable.notify_all();
        shared.roomAvailable.notify_all();
    });
    const auto fail = [&shared](std::exception_ptr failure) {
        if (!failure) return;
        {
            std::lock_guard lock(shared.mutex);
            if (!shared.failure) shared.failure = std::move(failure);
        }
        shared.halt.request_stop();
    };
    const int count = std::max(1, workers);
    const auto pauseAt = static_cast<std::size_t>(std::max(1, limits.pauseAt));
    const auto pauseAtWhileHeld = std::max(pauseAt, static_cast<std::size_t>(std::max(1, limits.pauseAtWhileHeld)));
    // Once the workers are released, the most files that waited for them is
    // the bound for the rest of the walk: the listing goes on while they work
    // those off instead of stopping until the queue is back under the lower
    // bound. Under the lock.
    const auto workersHeld = [&] { return rules.workersHeld && rules.workersHeld(); };
    const auto boundOf = [&](bool held) { return held ? pauseAtWhileHeld : std::max(pauseAt, shared.mostWhileHeld); };
    // The listing goes on as far below its bound as `resumeBelow` is below `pauseAt`.
    const auto resumeGap = pauseAt - std::min(pauseAt, static_cast<std::size_t>(std::max(0, limits.resumeBelow)));
    // Waking a worker costs the one that wakes it more than a worker's file:
    // an idle one is woken only when enough files wait for a few takes, or
    // when none works, so that a slow listing's files do not wait for the
    // next ones. Under the lock.
    const auto wakeAnIdleWorkerIfDue = [&] {
        if (shared.idleWorkers == 0 || shared.waiting == 0) return;
        if (shared.waiting >= kFilesToWakeFor || shared.idleWorkers == count) shared.dataAvailable.notify_one();
    };
    // Runs never pass the queue's bound on their own.
    const std::size_t runLength = std::min(kFilesPerTake, pauseAt);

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
    std::deque<std::shared_ptr<const FolderFiles>> inFlight;
    const auto queueFolder = [&](ListedFolder& listing) {
        while (!inFlight.empty() && inFlight.front().use_count() == 1) inFlight.pop_front();
        auto kept = std::make_shared<ListedFolder>();
        kept->path = listing.path;
        auto files = std::make_shared<FolderFiles>();
        files->names.reserve(listing.entries.size());
        for (FsEntry& entry : listing.entries) {
            if (rules.keepInFolder && rules.keepInFolder(entry)) kept->entries.push_back(entry);
            if (entry.type == FsEntryType::file) files->names.push_back(std::move(entry.name));
        }
        files->folder = std::move(kept);
        const std::shared_ptr<const FolderFiles> queued = std::move(files);
        const std::size_t total = queued->names.size();
        if (total > 0) inFlight.push_back(queued);
        std::unique_lock lock(shared.mutex);
        for (std::size_t next = 0; next < total;) {
            const std::size_t length = std::min(runLength, total - next);
            bool held = workersHeld();
            for (std::size_t limit = boundOf(held); shared.waiting + length > limit && !halted.stop_requested();
                 limit = boundOf(held = workersHeld())) {
                shared.paused = true;
                shared.resumeBelow = limit - std::min(limit, resumeGap);
                shared.dataAvailable.notify_all();
                shared.roomAvailable.wait(lock, [&] { return !shared.paused || halted.stop_requested(); });
            }
            if (halted.stop_requested()) return false;
            shared.queue.push_back(Run{queued, next, next + length});
            next += length;
            shared.waiting += length;
            if (held) shared.mostWhileHeld = std::max(shared.mostWhileHeld, shared.waiting);
            shared.stats.filesListed += static_cast<int>(length);
            shared.stats.largestQueue = std::max(shared.stats.largestQueue, static_cast<int>(shared.waiting));
        }
        wakeAnIdleWorkerIfDue();
        return !halted.stop_requested();
    };
    const auto listAll = [&] {
        forEachFolder(
            fileSystem, root, halted, queueFolder,
            [](const QString& error) {
                qWarning().noquote() << QStringLiteral("scanLibraryRoot: skipping inaccessible path — %1").arg(error);
            },
            std::move(rootEntries), rules.skipFolder);
    };
    // A few files at a time, so that handing them over costs little.
    const auto handleAll = [&] {
        std::vector<Run> taken;
        while (true) {
            taken.clear();
            {
                std::unique_lock lock(shared.mutex);
                ++shared.idleWorkers;
                shared.dataAvailable.wait(
                    lock, [&] { return shared.waiting > 0 || shared.listingDone || halted.stop_requested(); });
                --shared.idleWorkers;
                if (halted.stop_requested() || shared.waiting == 0) return;
                const std::size_t share = std::max<std::size_t>(1, shared.waiting / (2 * count));
                std::size_t take = std::min(kFilesPerTake, share);
                shared.waiting -= take;
                while (take > 0) {
                    Run& front = shared.queue.front();
                    const std::size_t part = std::min(take, front.end - front.next);
                    taken.push_back(Run{front.files, front.next, front.next + part});
                    front.next += part;
                    take -= part;
                    if (front.next == front.end) shared.queue.pop_front();
                }
                wakeAnIdleWorkerIfDue();
                if (shared.paused && shared.waiting < shared.resumeBelow) {
                    shared.paused = false;
                    shared.roomAvailable.notify_all();
                }
            }
            for (const Run& run : taken) {
                for (std::size_t i = run.next; i < run.end; ++i) {
                    if (halted.stop_requested()) return;
                    const QString& name = run.files->names[i];
                    handle(WalkedFile{childPath(run.files->folder->path, name), name, run.files->folder});
                }
            }
        }
    };

    std::jthread listing([&](std::stop_token) {
        fail(runBehindBarrier(QStringLiteral("scan listing"), listAll));
        std::lock_guard lock(shared.mutex);
        shared.listingDone = true;
        shared.dataAvailable.notify_all();
    });
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        pool.emplace_back([&](std::stop_token) { fail(runBehindBarrier(QStringLiteral("scan worker"), handleAll)); });
    }
    pool.clear();
    listing.join();
    if (shared.failure) std::rethrow_exception(shared.failure);
    return shared.stats;
}

int countIndexableFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                        const std::function<bool(const QString& path)>& excluded,
                        const std::function<void(int count, bool final)>& onCount) {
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
        {}, {}, [&](const QString& folder) { return isScannerSkippedFolderBelow(root, folder); });
    if (!stop.stop_requested() && onCount) onCount(count, true);
    return count;
}

}  // namespace vlx
