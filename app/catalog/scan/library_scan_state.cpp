/*
 * Keeps the progress of running scans and the last summary per root, both behind one mutex, and
 * tells listeners after a change. A scan goes through markStarted, then progress and total
 * reports, then markEnded, which moves the root from the progress map to the results. Readers get
 * copies, so nothing they hold changes under them.
 */
#include "app/catalog/scan/library_scan_state.h"

namespace vlx {

bool LibraryScanState::isScanning(qint64 rootId) const {
    std::lock_guard lock(mutex_);
    return progress_.count(rootId) > 0;
}

bool LibraryScanState::anyScanning() const {
    std::lock_guard lock(mutex_);
    return !progress_.empty();
}

QSet<qint64> LibraryScanState::scanningRoots() const {
    std::lock_guard lock(mutex_);
    QSet<qint64> roots;
    for (const auto& [id, progress] : progress_) roots.insert(id);
    return roots;
}

std::optional<RootScanProgress> LibraryScanState::progress(qint64 rootId) const {
    std::lock_guard lock(mutex_);
    const auto found = progress_.find(rootId);
    if (found == progress_.end()) return std::nullopt;
    return found->second;
}

std::optional<RootScanSummary> LibraryScanState::lastResult(qint64 rootId) const {
    std::lock_guard lock(mutex_);
    const auto found = lastResults_.find(rootId);
    if (found == lastResults_.end()) return std::nullopt;
    return found->second;
}

void LibraryScanState::markStarted(qint64 rootId, const QDateTime& startedAt) {
    {
        std::lock_guard lock(mutex_);
        // The old summary goes when the new scan starts, so a screen cannot show an earlier
        // refusal beside running progress.
        lastResults_.erase(rootId);
        RootScanProgress fresh;
        fresh.startedAt = startedAt;
        progress_[rootId] = fresh;
    }
    // Emitted after the lock is released: a directly connected slot may call the getters, which
    // take the same non-recursive mutex.
    Q_EMIT changed();
}

void LibraryScanState::setProgress(qint64 rootId, int found, const QString& currentPath, int processed) {
    {
        std::lock_guard lock(mutex_);
        const auto entry = progress_.find(rootId);
        // Also returns before the signal, so a late report wakes no listener.
        if (entry == progress_.end()) return;
        entry->second.found = found;
        entry->second.currentPath = currentPath;
        entry->second.processed = processed;
    }
    Q_EMIT changed();
}

void LibraryScanState::setTotal(qint64 rootId, int total, bool final) {
    {
        std::lock_guard lock(mutex_);
        const auto entry = progress_.find(rootId);
        if (entry == progress_.end()) return;
        entry->second.total = total;
        entry->second.totalFinal = final;
    }
    Q_EMIT changed();
}

// With live progress at 12 and no count given, the summary says 12; for a root not listed as
// scanning it says 0. The summary is written and the signal emitted in both cases.
void LibraryScanState::markEnded(qint64 rootId, std::optional<int> found, const std::optional<QString>& title) {
    {
        std::lock_guard lock(mutex_);
        const auto entry = progress_.find(rootId);
        const int liveFound = entry == progress_.end() ? 0 : entry->second.found;
        if (entry != progress_.end()) progress_.erase(entry);
        lastResults_[rootId] = RootScanSummary{found.value_or(liveFound), title};
    }
    Q_EMIT changed();
}

// Built on the first call, which the language makes thread-safe, and shared by the whole process.
LibraryScanState& libraryScanState() {
    static LibraryScanState state;
    return state;
}

}  // namespace vlx
