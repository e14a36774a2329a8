/*
 * Follows the database's change feed and, when a table in the list below changes, hands the runner
 * one job that fills the guard again. refresh() sets a shared flag and the job clears it, so
 * changes in between add no second job.
 */
#include "app/catalog/scan/allowed_roots_refresh.h"

#include "app/db/library_database.h"

namespace vlx {

bool changesAllowedRoots(const QStringList& changedTables) {
    static const QStringList sources{QStringLiteral("library_roots"),          QStringLiteral("storage_tiers"),
                                     QStringLiteral("storage_source_configs"), QStringLiteral("watchfolder_configs"),
                                     QStringLiteral("pipeline_triggers"),      QStringLiteral("pipeline_templates")};
    for (const QString& table : changedTables) {
        if (sources.contains(table)) return true;
    }
    return false;
}

AllowedRootsRefresh::AllowedRootsRefresh(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                                         OwnFolders own, PathAccessGuard& guard, Runner runner, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      settings_(settings),
      own_(std::move(own)),
      guard_(guard),
      runner_(std::move(runner)) {
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (changesAllowedRoots(tables)) refresh();
    });
}

void AllowedRootsRefresh::refresh() {
    // exchange returns the old value: of three changes before the job starts, the first queues it
    // and the other two end here.
    if (waiting_->exchange(true)) return;
    // Settings and guard go in by reference, so both must outlive every queued job; the database
    // and the flag are kept alive by the job itself.
    runner_([database = database_, &settings = settings_, own = own_, &guard = guard_,
             waiting = waiting_](std::stop_token stop) {
        // Cleared before the tables are read: a change after this point
        // starts another collection, so the last one always sees it.
        waiting->store(false);
        if (stop.stop_requested()) return;
        (void)collectAllowedRoots(guard, *database, settings, own);
    });
}

}  // namespace vlx
