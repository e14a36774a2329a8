/*
 * Runs root scans on a private thread pool and tracks them under one mutex. startScan registers a
 * scan in started_ before queueing it, and the task unregisters itself before its future finishes;
 * awaitRunningScanFor searches that map. scanForNewFile merges requests through newFileScansDue_
 * instead. Every task gets a token of the same stop source, which the destructor triggers.
 */
#include "app/catalog/roots/root_scan_launcher.h"

#include "app/catalog/roots/root_overlap.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <exception>

namespace vlx {

namespace {

// Scans of different roots may overlap; more than this wait for a thread.
constexpr int kLaunchThreads = 4;

}  // namespace

RootScanLauncher::RootScanLauncher(LibraryScanner& scanner)
    : scanner_(scanner), threads_(std::make_unique<QThreadPool>()) {
    // Both kinds of request share these threads, and a new-file scan holds one even while it waits
    // for another scan to end.
    threads_->setMaxThreadCount(kLaunchThreads);
}

RootScanLauncher::~RootScanLauncher() {
    // A scan stopped midway leaves a consistent index and resumes at the next
    // start; nobody waits for these scans, so closing must not.
    stop_.request_stop();
    // The wait must happen here: members are destroyed in reverse order, so mutex_ and the maps
    // would be gone before the pool's own destructor could wait for tasks that use them.
    threads_->waitForDone();
}

QFuture<RootScanResult> RootScanLauncher::startScan(const LibraryRoot& root, RootScanOptions options) {
    auto promise = std::make_shared<QPromise<RootScanResult>>();
    QFuture<RootScanResult> future = promise->future();
    promise->start();
    qint64 sequence = 0;
    {
        std::lock_guard lock(mutex_);
        sequence = nextSequence_++;
        // Registered before the task is queued, so the task's erase cannot come first.
        started_[sequence] = Started{sequence, normaliseRootPath(root.path), future};
    }
    threads_->start([this, promise, root, options = std::move(options), sequence, stop = stop_.get_token()] {
        try {
            promise->addResult(scanner_.scanLibraryRoot(root, options, stop));
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("scanLibraryRoot: the scan of %1 failed: %2")
                                        .arg(root.path, QString::fromUtf8(error.what()));
            promise->setException(std::current_exception());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        {
            std::lock_guard lock(mutex_);
            // By the time the future reports finished, the scan can no longer be found as running.
            started_.erase(sequence);
        }
        promise->finish();
    });
    return future;
}

void RootScanLauncher::scanForNewFile(const LibraryRoot& root) {
    {
        std::lock_guard lock(mutex_);
        // A root already in the set has a scan still to start, which will see this file too.
        if (!newFileScansDue_.insert(root.id).second) return;
    }
    threads_->start([this, root, stop = stop_.get_token()] {
        try {
            while (!stop.stop_requested()) {
                scanner_.waitWhileRootScanRuns(root.id, stop);
                {
                    std::lock_guard lock(mutex_);
                    // Cleared before the scan begins, so that a file arriving during it queues
                    // another scan instead of relying on one that may have passed its folder.
                    newFileScansDue_.erase(root.id);
                }
                if (scanner_.scanLibraryRoot(root, {}, stop).status != RootScanStatus::alreadyRunning) return;
                // Another scan of the root began in between, perhaps past the file's folder.
                std::lock_guard lock(mutex_);
                newFileScansDue_.insert(root.id);
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("scanLibraryRoot: the scan of %1 failed: %2")
                                        .arg(root.path, QString::fromUtf8(error.what()));
            std::lock_guard lock(mutex_);
            newFileScansDue_.erase(root.id);
        }
    });
}

std::optional<QFuture<RootScanResult>> RootScanLauncher::awaitRunningScanFor(const QString& path) const {
    const QString wanted = normaliseRootPath(path);
    std::lock_guard lock(mutex_);
    // The map is ordered by sequence, so the earliest matching scan is met first.
    for (const auto& [sequence, started] : started_) {
        if (started.normalisedPath == wanted) return started.result;
    }
    return std::nullopt;
}

}  // namespace vlx
