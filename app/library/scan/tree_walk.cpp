#include "app/library/scan/tree_walk.h"

#include "app/library/scan/file_kinds.h"
#include "app/library/scan/thread_barrier.h"

#include <QDebug>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

QString childPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

void sortByName(std::vector<FsEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FsEntry& a, const FsEntry& b) { return a.name < b.name; });
}

}  // namespace

bool listTreeFiles(const ScanFileSystem& fileSystem, const QString& root, std::stop_token stop,
                   const std::function<bool(const QString& path)>& onFile,
                   const std::function<void(const QString& error)>& onError, std::vector<FsEntry> rootEntries) {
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
        std::vector<QString> subfolders;
        for (const FsEntry& entry : entries) {
            if (stop.stop_requested()) return false;
            if (entry.type == FsEntryType::folder) {
                subfolders.push_back(childPath(folder, entry.name));
            } else if (entry.type == FsEntryType::file) {
                if (!onFile(childPath(folder, entry.name))) return false;
            }
        }
        stack.insert(stack.end(), subfolders.rbegin(), subfolders.rend());
        if (stack.empty()) return true;
        folder = std::move(stack.back());
        stack.pop_back();
    }
}

WalkStats walkRootTree(const ScanFileSystem& fileSystem, const QString& root, std::vector<FsEntry> rootEntries,
                       int workers, std::stop_token stop, const std::function<void(const QString& path)>& handle,
                       WalkQueueLimits limits) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable_any dataAvailable;
        std::condition_variable_any roomAvailable;
        std::deque<QString> queue;
        bool listingDone = false;
        bool paused = false;
        WalkStats stats;
        std::exception_ptr failure;
        std::stop_source halt;
    } shared;
    // The caller's stop, or a thread that failed, ends the walk.
    const std::stop_callback forwardStop(stop, [&shared] { shared.halt.request_stop(); });
    const std::stop_token halted = shared.halt.get_token();
    const auto fail = [&shared](std::exception_ptr failure) {
        if (!failure) return;
        {
            std::lock_guard lock(shared.mutex);
            if (!shared.failure) shared.failure = std::move(failure);
        }
        shared.halt.request_stop();
    };

    std::jthread listing([&](std::stop_token) {
        fail(
            runBehindBarrier(QStringLiteral("scan listing"), [&] {
                listTreeFiles(
                    fileSystem, root, halted,
                    [&](const QString& path) {
                        std::unique_lock lock(shared.mutex);
                        shared.queue.push_back(path);
                        ++shared.stats.filesListed;
                        shared.stats.largestQueue =
                            std::max(shared.stats.largestQueue, static_cast<int>(shared.queue.size()));
                        shared.dataAvailable.notify_one();
                        if (static_cast<int>(shared.queue.size()) >= limits.pauseAt) {
                            shared.paused = true;
                            shared.roomAvailable.wait(lock, halted, [&] { return !shared.paused; });
                        }
                        return !halted.stop_requested();
                    },
                    [](const QString& error) {
                        qWarning().noquote()
                            << QStringLiteral("scanLibraryRoot: skipping inaccessible path — %1").arg(error);
                    },
                    std::move(rootEntries));
            }));
        std::lock_guard lock(shared.mutex);
        shared.listingDone = true;
        shared.dataAvailable.notify_all();
    });

    std::vector<std::jthread> pool;
    const int count = std::max(1, workers);
    pool.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        pool.emplace_back([&](std::stop_token) {
            fail(runBehindBarrier(QStringLiteral("scan worker"), [&] {
                while (true) {
                    QString path;
                    {
                        std::unique_lock lock(shared.mutex);
                        shared.dataAvailable.wait(lock, halted,
                                                  [&] { return !shared.queue.empty() || shared.listingDone; });
                        if (halted.stop_requested() || shared.queue.empty()) return;
                        path = std::move(shared.queue.front());
                        shared.queue.pop_front();
                        if (shared.paused && static_cast<int>(shared.queue.size()) < limits.resumeBelow) {
                            shared.paused = false;
                            shared.roomAvailable.notify_all();
                        }
                    }
                    handle(path);
                }
            }));
        });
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
    listTreeFiles(fileSystem, root, stop, [&](const QString& path) {
        if (isScannerSkippedBelow(root, path) || (excluded && excluded(path))) return true;
        const QString extension = fileExtension(path);
        if (isBlockedExtension(extension)) return true;
        const QString kind = classifyFileByExtension(extension);
        if (kind != QLatin1String("video") && kind != QLatin1String("audio") && kind != QLatin1String("image")) {
            return true;
        }
        ++count;
        if (count % 250 == 0 && onCount) onCount(count, false);
        return true;
    });
    if (!stop.stop_requested() && onCount) onCount(count, true);
    return count;
}

}  // namespace vlx
