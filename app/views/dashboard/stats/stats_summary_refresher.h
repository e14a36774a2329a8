#pragma once

#include "app/views/dashboard/stats/stats_cache_service.h"
#include "app/views/dashboard/stats_summary.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class LibraryDatabase;

// A computed summary, or the sentence of the failure that stopped it.
using StatsComputation = Result<StatsSummary>;

// Computes the statistics summary and rewrites its cache file, one computation
// at a time on a thread of its own. A scan asks for a refresh after every
// batch; rather than stacking up whole recomputations, a request that comes
// while one runs is answered by a single follow-up run, started when the
// running one ends (so it sees every change made before the request). Each
// run carries a generation number and the cache file only ever moves to a
// newer generation, so an older result never replaces a newer file. Any
// thread may call it; the destructor waits for the running computation.
class StatsSummaryRefresher {
public:
    using DatabaseGetter = std::function<std::shared_ptr<LibraryDatabase>()>;

    StatsSummaryRefresher(DatabaseGetter database, const Clock& clock, QString appDataFolder);
    ~StatsSummaryRefresher();
    StatsSummaryRefresher(const StatsSummaryRefresher&) = delete;
    StatsSummaryRefresher& operator=(const StatsSummaryRefresher&) = delete;

    // A computation that starts after this call: the one started now, or the
    // follow-up of the running one.
    QFuture<StatsComputation> refresh();
    // Any computation: the running one when there is one, else a new one.
    QFuture<StatsComputation> current();

    const StatsCacheService& cache() const { return cache_; }
    const Clock& clock() const { return clock_; }
    // The generation of the document in the cache file, 0 before any write.
    quint64 writtenGeneration() const;

private:
    struct Run {
        std::shared_ptr<QPromise<StatsComputation>> promise;
        quint64 generation = 0;
    };
    Run makeRun();
    void startRunning();
    void runLoop();
    StatsComputation compute(quint64 generation);

    DatabaseGetter database_;
    const Clock& clock_;
    StatsCacheService cache_;
    mutable std::mutex mutex_;
    std::optional<Run> running_;
    std::optional<Run> queued_;
    quint64 nextGeneration_ = 1;
    // Held while the cache file is written; never taken on the UI thread.
    mutable std::mutex writeMutex_;
    quint64 writtenGeneration_ = 0;
    QThreadPool pool_;
};

}  // namespace vlx
