#pragma once

#include "app/library/scan/library_scanner.h"
#include "app/library/scan/scan_buffers.h"
#include "app/library/scan/scan_rows.h"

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

    // Stops: the stop token of the scan, and the reason once one is given.
    std::stop_token stop;
    std::function<std::optional<ScanStop>()> stopReason;

    // Progress of one processed file: (found so far, path).
    std::function<void(int found, const QString& path)> reportProgress;

    std::atomic<int> found{0};

    std::mutex mutex;
    std::map<QString, QString> displayPaths;
    std::map<QString, SizeAndDate> sizesAndDates;
    std::map<QString, QString> kindVerdicts;        // lower-case show name to "TV" or "Movie"
    std::map<QString, QString> canonicalShowNames;  // parsed show name to the spelling to store

    bool isExcluded(const QString& path) const { return excluded && excluded(path); }
    bool stopping() const { return stop.stop_requested() || (stopReason && stopReason().has_value()); }
};

}  // namespace vlx
