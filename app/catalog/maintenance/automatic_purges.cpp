/*
 * Decides when the library purges start by themselves and carries out the plain one, which deletes
 * entries without tracing their files. Both schedule checks compare a time kept in the settings
 * with the services' clock. purgeStaleEntries then reads (path, id) pairs from both tables, finds
 * out which files exist, and deletes the remainder in one transaction. It takes the same activity
 * token as smartPurge, so the two exclude each other. Both also store kLastPurgeKey on success, so
 * a Smart Purge postpones the scheduled purge as well.
 */
#include "app/catalog/maintenance/automatic_purges.h"

#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/maintenance/library_entry_updates.h"
#include "app/catalog/maintenance/smart_purge.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kHourMs = 3'600'000;

qint64 nowMs(const Clock& clock) {
    return clock.now().toMSecsSinceEpoch();
}

// The table name is joined into the SQL text because a name cannot be bound as a parameter; the
// two callers pass fixed literals.
DbResult<std::vector<std::pair<QString, qint64>>> pathPairs(DbSession& session, const QByteArray& table) {
    std::vector<std::pair<QString, qint64>> pairs;
    auto read = session.query("SELECT file_path, id FROM " + table + " ORDER BY id", {}, [&](const ResultRow& row) {
        pairs.emplace_back(row.text(0), row.integer(1));
        return true;
    });
    if (!read) return tl::make_unexpected(read.error());
    return pairs;
}

}  // namespace

DbResult<std::vector<std::pair<QString, qint64>>> libraryEpisodePathPairs(DbSession& session) {
    return pathPairs(session, QByteArrayLiteral("library_episodes"));
}

DbResult<std::vector<std::pair<QString, qint64>>> libraryMoviePathPairs(DbSession& session) {
    return pathPairs(session, QByteArrayLiteral("library_movies"));
}

bool maybeAutoSmartPurge(const LibraryMaintenanceServices& services, bool shortInterval) {
    // This check keeps a start time from being stored while another purge runs. The token itself
    // is taken later, inside smartPurge.
    if (services.activity.isHeld()) return false;
    const QString key = QString::fromLatin1(kLastAutoSmartPurgeKey);
    const qint64 last = services.settings.getInt(key).value_or(0);
    const qint64 now = nowMs(services.clock);
    // A missing key counts as 0, so the first call is due at once. Two hours after the last start
    // the difference is 7,200,000 ms: enough for the short interval of 3,600,000, too little for
    // the daily one.
    if (now - last < (shortInterval ? kHourMs : kDayMs)) return false;
    services.settings.setInt(key, now);
    auto result = smartPurge(services);
    if (!result) {
        qWarning().noquote() << QStringLiteral("maybeAutoSmartPurge failed: ") + result.error().message;
    } else if (result->total() > 0) {
        qInfo().noquote() << QStringLiteral(
                                 "maybeAutoSmartPurge: %1 repointed, %2 flagged missing, %3 pending reconcile")
                                 .arg(result->repointed.size())
                                 .arg(result->flaggedMissing.size())
                                 .arg(result->needsReview.size());
    }
    return true;
}

DbResult<void> maybeRunScheduledPurge(const LibraryMaintenanceServices& services) {
    if (!services.settings.getBool(QString::fromLatin1(kAutoPurgeEnabledKey)).value_or(false)) return {};
    const qint64 days =
        services.settings.getInt(QString::fromLatin1(kAutoPurgeDaysKey)).value_or(kDefaultAutoPurgeDays);
    const qint64 last = services.settings.getInt(QString::fromLatin1(kLastPurgeKey)).value_or(0);
    // The product needs 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    if (nowMs(services.clock) - last < days * kDayMs) return {};
    auto purged = purgeStaleEntries(services);
    if (!purged) return tl::make_unexpected(purged.error());
    return {};
}

DbResult<int> purgeStaleEntries(const LibraryMaintenanceServices& services) {
    auto raised = services.activity.tryTake();
    if (!raised) return dbFailure(DbError::Kind::Failed, QStringLiteral("A purge of the library is already running."));
    UnreachableFilesReport tally;
    // Must come before the existence check and the folder questions, since both rely on what the
    // storage health currently knows.
    services.storage.checkStorageIfStale();
    auto episodes = services.database.run([](DbSession& session) { return libraryEpisodePathPairs(session); });
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto films = services.database.run([](DbSession& session) { return libraryMoviePathPairs(session); });
    if (!films) return tl::make_unexpected(films.error());
    QStringList paths;
    for (const auto& pair : *episodes) paths << pair.first;
    for (const auto& pair : *films) paths << pair.first;
    // Paths with a known storage problem are left out of this set, so absence from it does not yet
    // mean that the file is gone.
    const auto found = existingReachablePaths(paths, services.storage);
    if (!found) return tl::make_unexpected(found.error());
    const QSet<QString>& existing = *found;

    UnjudgeableFolders folders(services.storage, services.fileSystem);
    std::vector<std::pair<LibraryEntryTable, std::pair<QString, qint64>>> stale;
    auto keepStale = [&](LibraryEntryTable table, const std::vector<std::pair<QString, qint64>>& pairs) {
        for (const auto& pair : pairs) {
            if (existing.contains(pair.first)) continue;
            // Separates a file that is gone from one whose folder cannot be judged. Without it, a
            // disconnected drive would cost the user its entries.
            if (auto problem = folders.problemFor(pair.first)) {
                tally.add(*problem);
            } else {
                stale.push_back({table, pair});
            }
        }
    };
    keepStale(LibraryEntryTable::episodes, *episodes);
    keepStale(LibraryEntryTable::movies, *films);

    int deleted = 0;
    if (!stale.empty()) {
        auto removed = services.database.run([&](DbSession& session) {
            // Deletes from both tables share one transaction, and the first error ends the loop
            // and becomes the result.
            return session.transaction([&]() -> DbResult<int> {
                int count = 0;
                for (const auto& [table, pair] : stale) {
                    auto one = deleteEntryAt(session, table, pair.second, pair.first);
                    if (!one) return tl::make_unexpected(one.error());
                    // False means the row changed its path or vanished since it was read, so it is
                    // not counted.
                    count += *one ? 1 : 0;
                }
                return count;
            });
        });
        if (!removed) return tl::make_unexpected(removed.error());
        deleted = *removed;
    }
    if (const auto skipped = describeUnreachableFolders(tally)) {
        qInfo().noquote() << QStringLiteral("purgeStaleEntries: ") + *skipped;
    }
    // Reached on success alone: after a failure the old time stays and the next check tries again,
    // unlike maybeAutoSmartPurge, which stores its start first.
    services.settings.setInt(QString::fromLatin1(kLastPurgeKey), nowMs(services.clock));
    return deleted;
}

MaintenanceJob::Body moveDetectionJobBody(std::function<LibraryMaintenanceServices()> services) {
    return [services = std::move(services)](std::stop_token) -> std::optional<qint64> {
        // The factory is called anew for each run, and the temporary it returns lives until the
        // purge has ended.
        maybeAutoSmartPurge(services());
        return std::nullopt;
    };
}

}  // namespace vlx
