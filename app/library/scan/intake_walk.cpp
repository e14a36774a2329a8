#include "app/library/scan/intake_walk.h"

#include "app/core/file_hash.h"
#include "app/library/identify/media_name_parser.h"
#include "app/library/scan/file_kinds.h"
#include "app/library/scan/path_access_guard.h"
#include "app/library/scan/scan_file_system.h"
#include "app/library/scan/tree_walk.h"

#include <QDir>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

// Runs `work` on its own thread and waits at most `limit` for its value; a
// thread that does not answer in time is left to end on its own.
template <class T>
std::optional<T> withinLimit(std::function<T()> work, std::chrono::milliseconds limit) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> value;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        T value = work();
        std::lock_guard lock(shared->mutex);
        shared->value = std::move(value);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->value.has_value(); })) return std::nullopt;
    return shared->value;
}

// One folder's listing, produced on its own thread so that a share that stops
// answering cannot hold the walk longer than the limit between two entries.
struct FolderListing {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QString> files;
    bool done = false;
    bool failed = false;
    std::stop_source stop;
};

void walkFolder(const QString& folder, const IntakeEntryCallback& entry, const ScanFileSystem& fileSystem,
                std::chrono::milliseconds entryLimit, IntakeState& state) {
    auto listing = std::make_shared<FolderListing>();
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

    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (true) {
        QString file;
        {
            std::unique_lock lock(listing->mutex);
            const bool ready = listing->changed.wait_for(
                lock, entryLimit, [&] { return !listing->files.empty() || listing->done || listing->failed; });
            if (!ready || listing->failed) {
                listing->stop.request_stop();
                ++state.counts.unreadable;
                return;
            }
            if (listing->files.empty()) return;
            file = listing->files.front();
            listing->files.pop_front();
        }
        const QString relative = QLatin1Char('/') + file.mid(prefix.size());
        if (isScannerSkippedPath(relative)) {
            ++state.counts.leftAlone;
            continue;
        }
        entry(file, false, state);
    }
}

}  // namespace

IntakeCounts& IntakeCounts::operator+=(const IntakeCounts& other) {
    alreadyQueued += other.alreadyQueued;
    notVideo += other.notVideo;
    leftAlone += other.leftAlone;
    unreadable += other.unreadable;
    gone += other.gone;
    return *this;
}

IntakeResult collectIntakeFiles(const QStringList& paths, const QStringList& knownPaths, const QStringList& knownHashes,
                                const IntakeEntryCallback& entry, const ScanFileSystem& fileSystem,
                                std::chrono::milliseconds entryLimit) {
    IntakeState state;
    state.knownPaths = QSet<QString>(knownPaths.begin(), knownPaths.end());
    state.knownHashes = QSet<QString>(knownHashes.begin(), knownHashes.end());
    for (const QString& path : paths) {
        if (protectedFolderReason(path)) continue;
        const QFileInfo info(path);  // follows links, as a dropped link means its target
        if (info.isFile()) {
            entry(path, true, state);
        } else if (info.isDir()) {
            walkFolder(QDir::cleanPath(info.absoluteFilePath()), entry, fileSystem, entryLimit, state);
        }
    }
    return {std::move(state.rows), state.counts};
}

IntakeEntryCallback switchingYardIntakeEntry(const Clock& clock, std::chrono::milliseconds limit) {
    return [&clock, limit](const QString& file, bool direct, IntakeState& state) {
        if (rejectPathReason(file) || !isSafeVideoPath(file)) {
            if (direct) ++state.counts.notVideo;
            return;
        }
        const QString canonical = canonicalLibraryPath(file);
        if (state.knownPaths.contains(canonical)) {
            ++state.counts.alreadyQueued;
            return;
        }
        const auto hash =
            withinLimit<QString>([canonical, &clock] { return computeFileHash(canonical, clock); }, limit);
        const auto size = withinLimit<qint64>([canonical] { return QFileInfo(canonical).size(); }, limit);
        if (!hash || hash->isEmpty() || hash->startsWith(QLatin1String("hash_error_")) || !size) {
            ++state.counts.unreadable;
            return;
        }
        MediaItem row;
        row.originalPath = canonical;
        row.fileName = lastSegmentOfPath(canonical);
        row.extension = fileExtension(canonical);
        row.fileHash = *hash;
        row.fileSize = *size;
        row.type = guessMediaKind(row.fileName, canonical);
        if (state.knownHashes.contains(*hash)) {
            row.status = QStringLiteral("Duplicate");
            row.errorLog = QStringLiteral("Duplicate file hash detected.");
        } else {
            row.status = QStringLiteral("Pending");
        }
        state.rows.push_back(row);
        state.knownPaths.insert(canonical);
        state.knownHashes.insert(*hash);
    };
}

}  // namespace vlx
