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
// wait before the listing wakes an idle worker.
constexpr std::size_t kFilesPerTake = 16;
constexpr std::size_t kFilesToWakeFor = 4 * kFilesPerTake;

void sortByName(std::vector<FsEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
}

// Lists the tree folder by folder, depth first in name order, without
// following links; hands each listed folder to `onFolder` until it returns
// false or `stop` fires. Folders that `skip` names are not listed. Yields
// whether it ran to the end.
bool forEachFolder(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(const std::shared_ptr<const ListedFolder>& folder)>& onFolder,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries,
                   const FolderSkip& skip) {
    // Folders still to list, the next one on top; a folder is listed only when
    // its turn comes, so the stack holds paths, not listings.
    std::vector<QString> stack;
    bool first = true;
    std::vector<FsEntry> entries = std::move(rootEntries);
    QString folder = root;
    while (true) {
        if (stop.stop_requested()) return false;
        if (!first || entries.empty()) {
            auto listed = fileSystem.listFolder(folder);
            if (listed) {
                entries = std::move(*listed);
            } else {
                entries.clear();
                if (onError) onError(listed.error());
            }
        }
        first = false;
        sortByName(entries);
        auto listing = std::make_shared<ListedFolder>(ListedFolder{folder, std::move(entries)});
        entries = {};
        const std::size_t below = stack.size();
        for (const FsEntry& entry : listing->entries) {
            if (entry.type != FsEntryType::folder) continue;
            QString path = childPath(folder, entry.name);
            if (!skip || !skip(path)) stack.push_back(std::move(path));
        }
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(below), stack.end());
        if (!onFolder(listing)) return false;
        if (stack.empty()) return true;
        folder = std::move(stack.back());
        stack.pop_back();
    }
}

}  // namespace

bool listTreeFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(const QString& path)>& onFile,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries) {
    return forEachFolder(fileSystem, root, stop,
                         [&](const std::shared_ptr<const ListedFolder>& folder) {
                             for (const FsEntry& entry : folder->entries) {
                                 if (stop.stop_requested()) return false;
                                 if (entry.type == FsEntryType::file && !onFile(childPath(folder->path, entry.name)))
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
    // A file waiting for a worker: its name and its folder.
    struct QueuedFile {
        std::shared_ptr<const ListedFolder> folder;
        QString name;
    };
    struct Shared {
        std::mutex mutex;
        std::condition_variable dataAvailable;
        std::condition_variable roomAvailable;
        std::deque<QueuedFile> queue;
        int idleWorkers = 0;
        bool listingDone = false;
        bool paused = false;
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

    // A folder's files are queued under one lock with what the rules keep of
    // the folder; a worker makes the file's path itself, so that the memory
    // of the path is taken and given back on one thread. An idle worker wakes
    // the next one while files are left. The listing pauses while the queue
    // is full.
    const auto queueFolder = [&](const std::shared_ptr<const ListedFolder>& listing) {
        auto kept = std::make_shared<ListedFolder>();
        kept->path = listing->path;
        if (rules.keepInFolder) {
            std::copy_if(listing->entries.begin(), listing->entries.end(), std::back_inserter(kept->entries),
                         rules.keepInFolder);
        }
        const std::shared_ptr<const ListedFolder> folder = std::move(kept);
        std::unique_lock lock(shared.mutex);
        for (const FsEntry& entry : listing->entries) {
            if (entry.type != FsEntryType::file) continue;
            if (static_cast<int>(shared.queue.size()) >= limits.pauseAt) {
                shared.paused = true;
                shared.dataAvailable.notify_all();
                shared.roomAvailable.wait(lock, [&] { return !shared.paused || halted.stop_requested(); });
            }
            if (halted.stop_requested()) return false;
            shared.queue.push_back({folder, entry.name});
            ++shared.stats.filesListed;
            shared.stats.largestQueue = std::max(shared.stats.largestQueue, static_cast<int>(shared.queue.size()));
        }
        // Waking a worker costs the listing more than a worker's file: one is
        // woken only when enough files wait for a few takes.
        if (shared.idleWorkers > 0 && shared.queue.size() >= kFilesToWakeFor) shared.dataAvailable.notify_one();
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
        std::vector<QueuedFile> taken;
        while (true) {
            taken.clear();
            {
                std::unique_lock lock(shared.mutex);
                ++shared.idleWorkers;
                shared.dataAvailable.wait(
                    lock, [&] { return !shared.queue.empty() || shared.listingDone || halted.stop_requested(); });
                --shared.idleWorkers;
                if (halted.stop_requested() || shared.queue.empty()) return;
                const std::size_t share = std::max<std::size_t>(1, shared.queue.size() / (2 * count));
                const std::size_t take = std::min(kFilesPerTake, share);
                for (std::size_t i = 0; i < take; ++i) {
                    taken.push_back(std::move(shared.queue.front()));
                    shared.queue.pop_front();
                }
                if (!shared.queue.empty() && shared.idleWorkers > 0) shared.dataAvailable.notify_one();
                if (shared.paused && static_cast<int>(shared.queue.size()) < limits.resumeBelow) {
                    shared.paused = false;
                    shared.roomAvailable.notify_all();
                }
            }
            for (const QueuedFile& queued : taken) {
                if (halted.stop_requested()) return;
                handle(WalkedFile{childPath(queued.folder->path, queued.name), queued.name, queued.folder});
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
        [&](const std::shared_ptr<const ListedFolder>& folder) {
            for (const FsEntry& entry : folder->entries) {
                if (stop.stop_requested()) return false;
                if (entry.type != FsEntryType::file || isScannerSkippedFileName(entry.name)) continue;
                if (!indexedFileKind(entry.name)) continue;
                if (excluded && excluded(childPath(folder->path, entry.name))) continue;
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
