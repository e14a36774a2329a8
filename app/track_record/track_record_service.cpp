/*
 * Keeps an in-memory copy of the table current by reading it on the database worker and swapping
 * the result in on this object's thread. A table change starts a single-shot timer that leads to
 * reload() and reloadThen(), while a removal deletes and reads in one job. Both paths end in
 * replaceEntries(), which announces the new list. Once dispose() has cleared mounted_, the list is
 * no longer replaced and the timer no longer started.
 */
#include "app/track_record/track_record_service.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/track_record_upkeep.h"

#include <QDebug>


namespace vlx {

namespace {

const QString kTable = QStringLiteral("track_record_entries");

// What a removal hands back to the list: how many rows went and the table as
// it stands right after, read in the same job so the two agree.
struct RemovalAndRead {
    int removed = 0;
    std::vector<TrackRecordEntry> entries;
};

}  // namespace

TrackRecord::TrackRecord(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings, const Clock& clock,
                         QString legacyFilePath, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      settings_(settings),
      clock_(clock),
      legacyFilePath_(std::move(legacyFilePath)) {
    reloadTimer_.setSingleShot(true);
    connect(&reloadTimer_, &QTimer::timeout, this, &TrackRecord::reload);
    importFromFile();
    tableWatch_ =
        connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
            if (tables.contains(kTable)) scheduleReload();
        });
    // This first read does not depend on the import, so the list fills even when the import fails.
    // The wait is 0 ms, but the timer still needs the event loop, so entries() is empty when the
    // constructor returns.
    scheduleReload();
}

TrackRecord::~TrackRecord() {
    dispose();
}

void TrackRecord::dispose() {
    // A read already under way is not stopped here; replaceEntries() checks this flag and drops
    // its result.
    mounted_ = false;
    reloadTimer_.stop();
    disconnect(tableWatch_);
}

void TrackRecord::scheduleReload() {
    // A running timer already covers this change, since its read has yet to begin.
    if (!mounted_ || reloadTimer_.isActive()) return;
    if (reloading_) {
        // The read under way may have missed this change, so one more is noted for when it ends.
        // Ten changes meanwhile still cost one read.
        reloadRequested_ = true;
        return;
    }
    std::chrono::milliseconds wait{0};
    if (lastReloadStart_) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.steadyNow() - *lastReloadStart_);
        // A read begun 150 ms ago leaves a wait of 250 ms; from 400 ms on the wait stays 0.
        if (elapsed < kReloadSpacing) wait = kReloadSpacing - elapsed;
    }
    reloadTimer_.start(wait);
}

void TrackRecord::reload() {
    if (!mounted_) return;
    reloading_ = true;
    reloadRequested_ = false;
    lastReloadStart_ = clock_.steadyNow();
    reloadThen([this] {
        // This must come before scheduleReload(), which would otherwise only note the request
        // again and start no timer.
        reloading_ = false;
        if (reloadRequested_) scheduleReload();
    });
}

void TrackRecord::reloadThen(std::function<void()> done) {
    auto read = database_->submit([](DbSession& session) { return loadTrackRecordEntries(session); });
    continueOnThreadOf(this, read, [this, done = std::move(done)](const DbResult<std::vector<TrackRecordEntry>>& loaded) {
        if (loaded)
            replaceEntries(*loaded);
        else
            qWarning().noquote() << QStringLiteral("TrackRecord: reload failed: %1").arg(loaded.error().message);
        // Runs last so that it finds the new list in place, and after a failure too, because
        // reload() relies on it to lower reloading_.
        done();
    });
}

void TrackRecord::replaceEntries(std::vector<TrackRecordEntry> entries) {
    if (!mounted_) return;
    entries_ = std::move(entries);
    Q_EMIT entriesChanged();
}

void TrackRecord::importFromFile() {
    auto imported = runOnDatabaseWorker(
        [path = legacyFilePath_](LibraryDatabase& database) { return importLegacyTrackRecord(database, path); },
        database_);
    continueOnThreadOf(this, imported, [this](const Result<int>& result) {
        if (!result) {
            // The file stays for the next start; clearing waits for an import that worked.
            qWarning().noquote() << QStringLiteral("TrackRecord: importFromFile failed: %1").arg(result.error());
            Q_EMIT importFinished(false);
            return;
        }
        // Clearing follows the import, so imported entries older than the cutoff go as well.
        // importFinished(true) means that both steps worked.
        runAutoClear([this](const DbResult<int>& cleared) {
            if (!cleared)
                qWarning().noquote()
                    << QStringLiteral("TrackRecord: importFromFile failed: %1").arg(cleared.error().message);
            Q_EMIT importFinished(static_cast<bool>(cleared));
        });
    });
}

void TrackRecord::deleteEntries(const std::vector<qint64>& ids, std::function<void(DbResult<int>)> done) {
    removeThenRead([ids](DbSession& session) { return deleteTrackRecordEntries(session, ids); }, std::move(done));
}

void TrackRecord::runAutoClear(std::function<void(DbResult<int>)> done) {
    const auto cutoff = trackRecordAutoClearCutoff(settings_, clock_.now());
    removeThenRead(
        [cutoff](DbSession& session) -> DbResult<int> {
            // Without a cutoff nothing is deleted, but the job still reads the table and `done`
            // gets 0.
            return cutoff ? deleteTrackRecordEntriesBefore(session, *cutoff) : DbResult<int>(0);
        },
        std::move(done));
}

void TrackRecord::clearOlderThan(int days, std::function<void(DbResult<int>)> done) {
    // The cast comes before the multiplication because an int would overflow from 24856 days on.
    const QDateTime cutoff = clock_.now().addSecs(-static_cast<qint64>(days) * 86400);
    removeThenRead([cutoff](DbSession& session) { return deleteTrackRecordEntriesBefore(session, cutoff); },
                   std::move(done));
}

void TrackRecord::removeThenRead(std::function<DbResult<int>(DbSession&)> remove,
                                 std::function<void(DbResult<int>)> done) {
    auto work = database_->submit([remove = std::move(remove)](DbSession& session) -> DbResult<RemovalAndRead> {
        RemovalAndRead result;
        auto removed = remove(session);
        if (!removed) return tl::make_unexpected(removed.error());
        result.removed = *removed;
        auto loaded = loadTrackRecordEntries(session);
        if (!loaded) return tl::make_unexpected(loaded.error());
        result.entries = std::move(*loaded);
        return result;
    });
    continueOnThreadOf(this, work, [this, done = std::move(done)](DbResult<RemovalAndRead> result) {
        // The list is replaced before `done` runs, so a caller that looks at entries() there sees
        // the state after the removal.
        if (result) replaceEntries(std::move(result->entries));
        if (done) done(result ? DbResult<int>(result->removed) : tl::make_unexpected(result.error()));
    });
}

}  // namespace vlx
