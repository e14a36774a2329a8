#pragma once

#include "app/core/lazy.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace vlx::servers {
class MediaServerHealth;
}

namespace vlx {

class CoreProvider;
class DailyStatsSnapshots;
class ExplorerViewsStore;
class DbProvider;
class LibraryProvider;
class StatsSnapshotsState;
class StatsSummaryRefresher;
class StatsSummaryState;

// Whether one database write changed library rows together with the Track
// Record entry that tells the change (a trash move or restore, an undo).
bool recordedChangeMovedLibraryRows(const QStringList& tables);

// The views area's services: the dashboard's statistics summary and the daily
// records of the library's size, which follow the library's changes.
class ViewsProvider : public QObject {
    Q_OBJECT
public:
    ViewsProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent = nullptr);
    ~ViewsProvider() override;

    // The statistics summary: its computation (any thread may ask), and the
    // summary and snapshot rows the dashboard watches (made on the provider's
    // thread only).
    StatsSummaryRefresher& statsRefresher();
    StatsSummaryState& statsSummary();
    StatsSnapshotsState& statsSnapshots();
    // Recomputes the statistics summary and rewrites its cache after a library
    // change; then the summary and the snapshot rows load again where
    // something has read them. Any thread; returns at once; a failure is
    // only logged.
    void refreshStatsCache();
    // Records the library's size when the last record is a day old or more,
    // then thins the older records. Blocking: call it on a worker.
    void takeDailyStatsSnapshot();
    // The same on the background threads, at the background-work gate as
    // "Stats snapshot"; failures are logged.
    void takeDailyStatsSnapshotInBackground();

    // Which saved media servers answered when last tried: the one shared
    // state of the whole program (made on the provider's thread only).
    servers::MediaServerHealth& serverHealth();
    // Tries the saved servers again on the background threads; returns at
    // once, and does nothing while a try runs or before the library is open.
    void refreshServerHealthInBackground();

    // The Library Explorer's saved views: one store for the whole program, so
    // two dashboards never write over each other's changes.
    std::shared_ptr<ExplorerViewsStore> explorerViews();

private:
    // Refreshes the figures after each change that recordedChangeMovedLibraryRows accepts.
    void watchRecordedFileChanges();

    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    // The states go before the computation they use.
    Lazy<StatsSummaryRefresher> statsRefresher_;
    Lazy<DailyStatsSnapshots> dailySnapshots_;
    Lazy<StatsSummaryState> statsSummary_{*this, "The statistics summary"};
    Lazy<StatsSnapshotsState> statsSnapshots_{*this, "The statistics snapshots"};
    Lazy<servers::MediaServerHealth> serverHealth_{*this, "The media server health"};
    Lazy<ExplorerViewsStore> explorerViews_;
};

}  // namespace vlx
