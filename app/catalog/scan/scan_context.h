#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_buffers.h"
#include "app/catalog/scan/scan_lookups.h"
#include "app/catalog/scan/thread_barrier.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vlx {

class MediaKindVerifier;

// A read of the database on a thread of its own, which the scan's threads
// wait for. The thread ends with the object, once the read has ended (the
// read gives up when its work has not begun within the database's wait limit).
class BackgroundRead {
public:
    void start(std::function<DbResult<void>()> read);
    // Waits until the read has ended or `stop` fires; whether it succeeded.
    bool await(std::stop_token stop);
    // Waits until the read has ended; its result.
    DbResult<void> result();
    // Whether the read has ended (without waiting).
    bool hasEnded() const { return finished_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::condition_variable_any ended_;
    std::optional<DbResult<void>> result_;
    std::atomic<bool> succeeded_{false};
    std::atomic<bool> finished_{false};
    std::jthread thread_;  // last: joined before the rest goes
};

// Everything one scan shares between its workers. The lookups are read
// once, while the walk starts, and only read afterwards; the maps that
// indexing fills, and the verdict caches, are guarded by `mutex`.
struct ScanContext {
    ScanContext(const LibraryScannerServices& services, RootScanBuffers& buffers)
        : services(services), buffers(buffers) {}

    const LibraryScannerServices& services;
    RootScanBuffers& buffers;
    std::shared_ptr<MediaKindVerifier> kindVerifier;

    LibraryRoot root;
    // The root's kind; a kind this version does not know is scanned as Mixed.
    RootKind rootKind = RootKind::Mixed;
    // The canonical folder the walk starts at: every walked path begins with it.
    QString rootPath;
    bool onlineMode = true;
    bool useTvdb = false;
    // Filled by `lookupRead`; read only once it has ended.
    ScanLookups lookups;
    ScanExclusionTest excluded;
    // The folders below the root whose files get no readability verdict from
    // the scan, as the integrity checks leave them alone.
    IntegrityFolderExclusion integrityExclusion{QString(), QStringList()};

    // The stop token of the scan; a reason to stop is always given before the
    // stop is requested.
    std::stop_token stop;

    // Progress of one processed file: (found so far, path).
    std::function<void(int found, const QString& path)> reportProgress;

    std::atomic<int> found{0};

    std::mutex mutex;
    std::map<QString, QString> displayPaths;
    std::map<QString, SizeAndDate> sizesAndDates;
    std::map<QString, MediaKind> kindVerdicts;      // by lower-case show name
    std::map<QString, QString> canonicalShowNames;  // parsed show name to the spelling to store

    // Reads the lookups while the walk starts listing; a worker waits for it
    // before its first file that needs them. Last, so that the read has ended
    // before anything it fills goes.
    BackgroundRead lookupRead;

    bool isExcluded(const QString& path) const { return excluded && excluded(path); }
    // The part of a walked path below the root, from the separator after it
    // ("/Season 1/x.mkv"): what the folders the library lies in are named (a
    // mount such as "s3" or "Series 2") says nothing about its files.
    QString belowRoot(const QString& path) const;
    // The kind the user gave the root's files, TV or Movie; none for a root of
    // mixed media, whose files' names and folders decide.
    std::optional<MediaKind> declaredKind() const;
    bool stopping() const { return stop.stop_requested(); }
};

}  // namespace vlx
