/*
 * Makes the views area's services when they are asked for and has the statistics load again after
 * library changes. Such changes arrive by two hooks filled in the library provider and by the
 * database's change feed, which is watched once the summary is made. refreshStatsCache() starts a
 * computation and afterwards invalidates the summary and the snapshot rows on this object's
 * thread; a newly taken daily record invalidates the rows alone. The services reach the core and
 * the database through references held here, so those providers must outlive this object.
 */
#include "app/views/views_provider.h"

#include "app/core/background_work_gate.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/secure_storage.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/home_media/explorer/explorer_views.h"
#include "app/home_media/library_provider.h"
#include "app/servers/media_server_health.h"
#include "app/servers/saved_server_connections.h"
#include "app/views/dashboard/snapshots/daily_stats_snapshot.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"

#include <QDebug>

#include <algorithm>
#include <stdexcept>

namespace vlx {

ViewsProvider::ViewsProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent)
    : QObject(parent), core_(core), db_(db), library_(library) {
    // Both hooks capture this object by plain pointer, so the destructor has to clear them.
    library_.laterAreas().refreshStatsCache.fill([this] { refreshStatsCache(); });
    library_.laterAreas().takeDailyStatsSnapshot.fill([this] { takeDailyStatsSnapshot(); });
}

ViewsProvider::~ViewsProvider() {
    // A library scan still running reaches the statistics no more.
    library_.laterAreas().refreshStatsCache.clear();
    library_.laterAreas().takeDailyStatsSnapshot.clear();
}

StatsSummaryRefresher& ViewsProvider::statsRefresher() {
    // The refresher gets a function that asks for the database instead of a handle, so it can be
    // made before a database is bound.
    return statsRefresher_.get([this] {
        return std::make_unique<StatsSummaryRefresher>([this] { return db_.databaseHandle(); }, core_.clock(),
                                                       core_.appDataFolder());
    });
}

std::shared_ptr<ExplorerViewsStore> ViewsProvider::explorerViews() {
    return explorerViews_.share([this] { return std::make_unique<ExplorerViewsStore>(core_.appDataFolder()); });
}

StatsSummaryState& ViewsProvider::statsSummary() {
    StatsSummaryRefresher& refresher = statsRefresher();
    return statsSummary_.get([this, &refresher] {
        // Inside the factory, so the feed is connected when the summary is made and not at each
        // call; a second connection would start a second refresh for the same write.
        watchRecordedFileChanges();
        return std::make_unique<StatsSummaryState>(refresher);
    });
}

servers::MediaServerHealth& ViewsProvider::serverHealth() {
    return serverHealth_.get([this] {
        const std::shared_ptr<LibraryDatabase> database = db_.databaseHandle();
        // This service is built on the handle itself, unlike the statistics ones, so it cannot be
        // made without a database. Callers check first or expect the exception.
        if (!database) throw DatabaseNotBound();
        // The core owns the secure store; the connections only borrow it.
        const std::shared_ptr<VlxSecureStorage> secrets(core_.secrets(), [](VlxSecureStorage*) {});
        auto connections = std::make_shared<const servers::SavedServerConnections>(database, secrets, core_.clock());
        return std::make_unique<servers::MediaServerHealth>(database, std::move(connections), core_.clock());
    });
}

void ViewsProvider::refreshServerHealthInBackground() {
    // Checked here because serverHealth() throws without a database.
    if (!db_.databaseHandle()) return;
    // Made before the job starts, as it may only be made on the provider's thread; the worker just
    // uses the reference.
    servers::MediaServerHealth& health = serverHealth();
    core_.runInBackground([&health](std::stop_token) { health.refresh(); });
}

// Both kinds of table must come in the same signal. "library_movies" with "track_record_entries"
// passes; "library_movies" alone, as a write with no Track Record entry gives, does not, nor does
// the entry alone.
bool recordedChangeMovedLibraryRows(const QStringList& tables) {
    static const QStringList libraryTables{QStringLiteral("library_episodes"), QStringLiteral("library_movies"),
                                           QStringLiteral("library_media_items")};
    if (!tables.contains(QStringLiteral("track_record_entries"))) return false;
    return std::ranges::any_of(libraryTables, [&](const QString& table) { return tables.contains(table); });
}

void ViewsProvider::watchRecordedFileChanges() {
    const std::shared_ptr<LibraryDatabase>& database = db_.databaseHandle();
    if (!database) return;
    // A move to the trash, a restore from it and an undo change the library
    // outside any scan, so no scan asks for the figures again afterwards.
    connect(database->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (recordedChangeMovedLibraryRows(tables)) refreshStatsCache();
    });
}

StatsSnapshotsState& ViewsProvider::statsSnapshots() {
    return statsSnapshots_.get(
        [this] { return std::make_unique<StatsSnapshotsState>([this] { return db_.databaseHandle(); }); });
}

void ViewsProvider::refreshStatsCache() {
    // refresh() is called on whatever thread the caller is on; only the delivery below changes
    // threads.
    const QFuture<StatsComputation> computed = statsRefresher().refresh();
    // The states live on this object's thread; a caller on a worker hands
    // the delivery over to it.
    callOnThreadOf(this, [this, computed] {
        continueOnThreadOf(this, computed, [this](const StatsComputation& result) {
            // A failed computation invalidates nothing, so the states keep the figures they have.
            if (!result) {
                qWarning().noquote() << QStringLiteral("refreshStatsCache skipped (container/DB unavailable): ") +
                                            result.error();
                return;
            }
            // ifMade() only looks: calling statsSummary() here would make a summary nobody has
            // asked for and connect the change feed as a side effect. One that is made but not yet
            // created has nothing to reload.
            if (StatsSummaryState* summary = statsSummary_.ifMade(); summary && summary->created())
                summary->invalidate();
            if (StatsSnapshotsState* snapshots = statsSnapshots_.ifMade(); snapshots && snapshots->created())
                snapshots->invalidate();
        });
    });
}

void ViewsProvider::takeDailyStatsSnapshot() {
    DailyStatsSnapshots& snapshots = dailySnapshots_.get([this] {
        return std::make_unique<DailyStatsSnapshots>([this] { return db_.databaseHandle(); }, core_.settings(),
                                                     core_.clock());
    });
    const auto taken = snapshots.takeDailyStatsSnapshot();
    // The error leaves as an exception, which the background version below catches and logs; a
    // direct caller must handle it.
    if (!taken) throw std::runtime_error(taken.error().toStdString());
    // Other outcomes added no record, so the rows on show still hold. The reload goes to this
    // object's thread because this method runs on a worker.
    if (*taken == DailySnapshotOutcome::taken) {
        callOnThreadOf(this, [this] {
            if (StatsSnapshotsState* rows = statsSnapshots_.ifMade(); rows && rows->created()) rows->invalidate();
        });
    }
}

void ViewsProvider::takeDailyStatsSnapshotInBackground() {
    core_.runInBackground([this](std::stop_token stop) {
        try {
            // A cancelled job is a normal end and is dropped without a log line. Its handler
            // stands before the general one, which would otherwise log it too if the type derives
            // from std::exception.
            core_.gate().runBackgroundJob([this] { takeDailyStatsSnapshot(); }, QStringLiteral("Stats snapshot"), stop);
        } catch (const BackgroundJobCancelled&) {
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("takeDailyStatsSnapshot: ") + QString::fromUtf8(error.what());
        }
    });
}

}  // namespace vlx
