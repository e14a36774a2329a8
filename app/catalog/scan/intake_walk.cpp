/*
 * Collects the files behind the dropped paths and hands them to a callback, which fills one shared
 * IntakeState with rows, duplicates and counters. A dropped folder is listed by a detached thread
 * that queues paths; the calling thread takes them off the queue and runs the callback, so the
 * state itself needs no lock. The known paths and hashes move into the state and stay in use from
 * one dropped path to the next.
 */
#include "app/catalog/scan/intake_walk.h"

#include "app/catalog/scan/episode_or_film.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/tree_walk.h"

#include <QDir>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vlx {
namespace {

// One folder's listing, produced on its own thread so that a share that stops
// answering cannot hold the walk longer than the limit between two entries.
struct FolderListing {
    std::mutex mutex;
    std::condition_variable_any changed;  // _any: a wait also ends on the walk's stop
    std::deque<QString> files;
    bool done = false;
    bool failed = false;
    std::stop_source stop;
};

void walkFolder(const QString& folder, const IntakeEntryCallback& entry, const ScanFileSystem& fileSystem,
                std::stop_token stop, std::chrono::milliseconds entryLimit, IntakeState& state) {
    auto listing = std::make_shared<FolderListing>();
    // Detached, because a listing stuck in a dead share could not be joined in time. The thread
    // shares ownership of the listing and may finish after the walk has left; the file system is
    // held by reference and has to outlive it.
    std::thread([listing, folder, &fileSystem] {
        listTreeFiles(
            fileSystem, folder, listing->stop.get_token(),
            [&](const QString& path) {
                std::lock_guard lock(listing->mutex);
                listing->files.push_back(path);
                listing->changed.notify_all();
                return true;
            },
            [&](const QString&) {
                std::lock_guard lock(listing->mutex);
                listing->failed = true;
                listing->stop.request_stop();
            });
        std::lock_guard lock(listing->mutex);
        listing->done = true;
        listing->changed.notify_all();
    }).detach();

    // A folder such as "/" already ends with a slash. With a second one the prefix would be one
    // too long and cut the first letter off the relative path below.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (!stop.stop_requested()) {
        QString file;
        {
            std::unique_lock lock(listing->mutex);
            const bool ready = listing->changed.wait_for(
                lock, stop, entryLimit, [&] { return !listing->files.empty() || listing->done || listing->failed; });
            if (stop.stop_requested()) break;
            // Silence for the whole limit and a failed listing end the folder alike, adding one to
            // unreadable. After a failure, paths still in the queue are dropped.
            if (!ready || listing->failed) {
                listing->stop.request_stop();
                ++state.counters.unreadable;
                return;
            }
            // Ready, not failed and empty means done: queued files are handed out before the end
            // of the listing counts.
            if (listing->files.empty()) return;
            file = listing->files.front();
            listing->files.pop_front();
        }
        // The skip rules see the path below the dropped folder: for "/in/show" and
        // "/in/show/a/b.mkv" that is "/a/b.mkv". The names of the dropped folder and its parents
        // play no part.
        const QString relative = QLatin1Char('/') + file.mid(prefix.size());
        if (isScannerSkippedPath(relative)) {
            ++state.counters.leftAlone;
            continue;
        }
        entry(file, false, state);
    }
    listing->stop.request_stop();
}

}  // namespace

MediaItem pendingYardItemAt(const std::vector<LibraryRoot>& libraryRoots, const QString& path) {
    MediaItem item;
    item.originalPath = path;
    item.fileName = lastSegmentOfPath(path);
    item.extension = fileExtension(path);
    const MediaKind kind = episodeOrFilmIn(libraryRoots, item.fileName, path).kind;
    item.type = kind == MediaKind::TV ? YardItemType::Tv : YardItemType::Movie;
    item.status = YardStatus::Pending;
    return item;
}

IntakeCounters addIntakeCounters(const IntakeCounters& first, const IntakeCounters& second) {
    return {first.already + second.already, first.notVideo + second.notVideo, first.leftAlone + second.leftAlone,
            first.unreadable + second.unreadable, first.missing + second.missing};
}

// An empty hash stands for unknown content: the path is kept, but no hash entry is made, or files
// without a hash would look like copies of each other.
void IntakeKnown::add(const QString& canonicalPath, const QString& hash) {
    paths.insert(canonicalPath);
    if (hash.isEmpty()) return;
    QStringList& holders = hashes[hash];
    if (!holders.contains(canonicalPath)) holders.append(canonicalPath);
}

IntakeResult collectIntakeFiles(const QStringList& paths, IntakeKnown known, const IntakeEntryCallback& entry,
                                const ScanFileSystem& fileSystem, std::stop_token stop,
                                std::chrono::milliseconds entryLimit) {
    IntakeState state;
    state.known = std::move(known);
    for (const QString& path : paths) {
        if (stop.stop_requested()) break;
        if (protectedFolderReason(path)) continue;
        const QFileInfo info(path);  // follows links, as a dropped link means its target
        if (info.isFile()) {
            entry(path, true, state);
        } else if (info.isDir()) {
            // The absolute, cleaned form has no trailing slash or ".." parts, so the prefix cut in
            // walkFolder fits the listed paths.
            walkFolder(QDir::cleanPath(info.absoluteFilePath()), entry, fileSystem, stop, entryLimit, state);
        }
    }
    return {std::move(state.rows), std::move(state.duplicateOf), state.counters};
}

}  // namespace vlx
