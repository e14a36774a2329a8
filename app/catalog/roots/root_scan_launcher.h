#pragma once

#include "app/catalog/scan/library_scanner.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QFuture>
#include <QString>

#include <map>
#include <stop_token>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class QThreadPool;

namespace vlx {

// Starts root scans that nobody waits for (the first scan of an added root,
// the rescan after a change of kind, the root watcher's scans) on its own
// threads, and keeps each one's pending result while it runs.
class RootScanLauncher {
public:
    explicit RootScanLauncher(LibraryScanner& scanner);
    // Stops the scans it started and waits for them to end.
    ~RootScanLauncher();
    RootScanLauncher(const RootScanLauncher&) = delete;
    RootScanLauncher& operator=(const RootScanLauncher&) = delete;

    // Starts the scan of the root; a failure is logged and carried by the future.
    QFuture<RootScanResult> startScan(const LibraryRoot& root, RootScanOptions options = {});

    // Scans the root for a file just put into it: at once, or, while a scan
    // of the root runs, once more after that one, which may have passed the
    // file's folder. Requests made before that scan starts share it.
    void scanForNewFile(const LibraryRoot& root);

    // The pending result of a scan started here that is still running and
    // whose root names the same folder as `path`; the first one started wins.
    std::optional<QFuture<RootScanResult>> awaitRunningScanFor(const QString& path) const;

    LibraryScanner& scanner() const { return scanner_; }

private:
    struct Started {
        qint64 sequence = 0;
        QString normalisedPath;
        QFuture<RootScanResult> result;
    };

    LibraryScanner& scanner_;
    std::unique_ptr<QThreadPool> threads_;
    mutable std::mutex mutex_;
    qint64 nextSequence_ = 0;
    std::map<qint64, Started> started_;  // by sequence
    std::set<qint64> newFileScansDue_;   // roots whose scan for a new file has not started
    std::stop_source stop_;
};

}  // namespace vlx
