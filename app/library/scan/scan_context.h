#pragma once

#include "app/library/scan/library_scanner.h"
#include "app/library/scan/scan_buffers.h"
#include "app/library/scan/scan_rows.h"
#include "app/library/scan/thread_barrier.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class MediaKindVerifier;

// An indexed series as the show-name lookup reads it.
struct IndexedSeriesName {
    QString name;
    QString folderPath;
};

// Everything one scan shares between its workers. The lookups are loaded once
// before the walk and only read afterwards; the maps that indexing fills, and
// the verdict caches, are guarded by `mutex`.
struct ScanContext {
    ScanContext(const LibraryScannerServices& services, RootScanBuffers& buffers)
        : services(services), buffers(buffers) {}

    // The read of the lookups below (indexed series to home-derived paths),
    // under way on the database worker while the walk starts.
    QFuture<DbResult<void>> lookups;
    // Waits until the lookups are read; false when reading them failed.
    bool awaitLookups() {
        if (lookupsRead.load(std::memory_order_acquire)) return true;
        if (!lookupsResult()) return false;
        lookupsRead.store(true, std::memory_order_release);
        return true;
    }
    DbResult<void> lookupsResult() {
        lookups.waitForFinished();
        try {
            if (lookups.resultCount() > 0) return lookups.result();
        } catch (...) {
            return tl::make_unexpected(DbError::of(DbError::Kind::Failed, failureText(std::current_exception())));
        }
        return tl::make_unexpected(DbError::of(DbError::Kind::Failed, QStringLiteral("the lookups were not read")));
    }

    const LibraryScannerServices& services;
    RootScanBuffers& buffers;
    std::shared_ptr<MediaKindVerifier> kindVerifier;

    LibraryRoot root;
    QString rootKind;  // "TV", "Movie", "Home" or "Media"
    bool onlineMode = true;
    bool useTvdb = false;
    std::vector<IndexedSeriesName> indexedSeries;
    ExistingRowSnapshots existing;
    QSet<QString> mediaItemPaths;
    QSet<QString> homeDerivedPaths;
    bool collectDisplayPaths = false;
    ScanExclusionTest excluded;

    // The stop token of the scan; a reason to stop is always given before the
    // stop is requested.
    std::stop_token stop;

    // Progress of one processed file: (found so far, path).
    std::function<void(int found, const QString& path)> reportProgress;

    std::atomic<int> found{0};
    std::atomic<bool> lookupsRead{false};

    std::mutex mutex;
    std::map<QString, QString> displayPaths;
    std::map<QString, SizeAndDate> sizesAndDates;
    std::map<QString, QString> kindVerdicts;        // lower-case show name to "TV" or "Movie"
    std::map<QString, QString> canonicalShowNames;  // parsed show name to the spelling to store

    bool isExcluded(const QString& path) const { return excluded && excluded(path); }
    bool stopping() const { return stop.stop_requested(); }
};

}  // namespace vlx
