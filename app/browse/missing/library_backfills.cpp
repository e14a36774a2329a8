/*
 * Fills in content hashes and file dates on episode and film rows, and deletes rows that repeat a
 * path. Each job has its own once-a-day key and returns 0 when runOncePerDay declines. The hash
 * and date jobs collect candidate rows, read the files outside the database call, then update by
 * id and path together. The hash job writes row by row and keeps earlier stamps if a later write
 * fails, while the date job reads in parallel and writes in one transaction. Failures are logged
 * by the hash and path jobs but thrown by the date job.
 */
#include "app/browse/missing/library_backfills.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/app_paths.h"
#include "app/core/clock.h"
#include "app/core/file_hash.h"
#include "app/core/once_per_day.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/path_maintenance.h"
#include "app/db/sql_value.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

namespace vlx {
namespace {

// One key per job, so a run of one does not use up another's turn for the day.
constexpr auto kHashKey = "cvn_last_hash_backfill_ms";
constexpr auto kDateKey = "cvn_last_date_backfill_ms";
constexpr auto kPathDedupeKey = "cvn_last_path_dedupe_ms";
constexpr std::array<const char*, 2> kTables{"library_episodes", "library_movies"};

struct RowRef {
    const char* table;
    qint64 id = 0;
    QString path;
    QString fileName;
};

// `condition` goes into the SQL as it stands, so it must be fixed text from the code. Episodes
// come first, then films, each by id; a failed read of either table discards the whole list.
DbResult<std::vector<RowRef>> readRows(LibraryDatabase& database, const char* condition) {
    return database.run([&](DbSession& session) -> DbResult<std::vector<RowRef>> {
        std::vector<RowRef> rows;
        for (const char* table : kTables) {
            auto read = session.query(QByteArrayLiteral("SELECT id, file_path, file_name FROM ") + table + " WHERE " +
                                          condition + " ORDER BY id",
                                      {}, [&](const ResultRow& row) {
                                          rows.push_back({table, row.integer(0), row.text(1), row.text(2)});
                                          return true;
                                      });
            if (!read) return tl::make_unexpected(read.error());
        }
        return rows;
    });
}

// File times read for one row; a creation time the file system does not keep stays empty.
struct FileTimes {
    QDateTime created;
    QDateTime modified;
};

// Runs `work` on each index below `count` with at most `workers` at once.
void forEachOnWorkers(std::size_t count, int workers, const std::function<void(std::size_t)>& work,
                      std::stop_token stop) {
    // Workers draw indexes from this shared counter, so no index is handled twice and a slow file
    // holds up only its own worker.
    std::atomic<std::size_t> next = 0;
    // Declared after `next` so that it is destroyed first: the jthreads join before the counter
    // goes, and the function returns only once they have all ended. The captures by reference rely
    // on this.
    std::vector<std::jthread> threads;
    // 3 items and 8 workers start 3 threads; 0 items still start one, which finds index 0 not
    // below 0 and ends.
    const int started = std::max(1, std::min(workers, int(count)));
    for (int i = 0; i < started; ++i) {
        threads.emplace_back([&] {
            for (std::size_t index = next++; index < count && !stop.stop_requested(); index = next++) work(index);
        });
    }
}

}  // namespace

int LibraryBackfills::maybeBackfillFileHashes(std::stop_token stop) {
    bool idle = false;
    // Of two overlapping calls only one turns the flag from false to true. The guard below must
    // come after this return, or the losing call would clear the winner's flag.
    if (!hashing_.compare_exchange_strong(idle, true)) return 0;
    // Reset on every way out, so one failure does not stop the backfill until a restart.
    const auto notHashing = qScopeGuard([this] { hashing_ = false; });
    int stamped = 0;
    if (runOncePerDay(services_.settings, QString::fromLatin1(kHashKey), services_.clock)) {
        // The escapes make the underscores literal, since a bare one in LIKE matches any single
        // character.
        auto rows = readRows(services_.database,
                             "file_hash IS NULL OR file_hash = '' OR file_hash LIKE 'hash\\_error\\_%' ESCAPE '\\'");
        if (!rows) {
            qWarning().noquote() << QStringLiteral("maybeBackfillFileHashes failed: %1").arg(rows.error().message);
        }
        for (const RowRef& row : rows ? *rows : std::vector<RowRef>{}) {
            if (stop.stop_requested()) break;
            if (services_.storage.knownProblem(row.path)) continue;
            const QString hash = computeFileHash(row.path, services_.clock);
            // A failed hash is not stored, so the row still meets the query's condition and can be
            // tried on a later run.
            if (hash.isEmpty() || hash.startsWith(QLatin1String("hash_error_"))) continue;
            const qint64 size = QFileInfo(row.path).size();
            // Hashing can take long, so a row whose path changed meanwhile matches nothing and
            // counts 0. COALESCE keeps a stored size: 700 stays 700 even if the file now has 900
            // bytes, while NULL becomes 900.
            auto written = services_.database.run([&](DbSession& session) {
                return session.write(QByteArrayLiteral("UPDATE ") + row.table +
                                         " SET file_hash = ?, file_size = COALESCE(file_size, ?) "
                                         "WHERE id = ? AND file_path = ?",
                                     {hash, size, row.id, row.path},
                                     {{QString::fromLatin1(row.table), TableChangeKind::Update}});
            });
            if (!written) {
                qWarning().noquote()
                    << QStringLiteral("maybeBackfillFileHashes failed: %1").arg(written.error().message);
                break;
            }
            stamped += *written;
        }
        if (stamped > 0) qInfo().noquote() << QStringLiteral("maybeBackfillFileHashes: stamped %1 rows").arg(stamped);
    }
    return stamped;
}

int LibraryBackfills::backfillFileDates(bool force, std::stop_token stop) {
    if (!runOncePerDay(services_.settings, QString::fromLatin1(kDateKey), services_.clock, force)) return 0;
    // Taken only after the day's guard has agreed, and held to the end of the function, also when
    // an error is thrown.
    const std::shared_ptr<void> busy = services_.holdBusy ? services_.holdBusy() : nullptr;
    auto rows = readRows(services_.database, "file_created_at IS NULL");
    if (!rows) throw std::runtime_error(rows.error().message.toStdString());
    // One slot per row, sized up front, so workers write to different elements without a lock.
    std::vector<std::optional<FileTimes>> times(rows->size());
    forEachOnWorkers(
        rows->size(), forcedConcurrency(),
        [&](std::size_t index) {
            const RowRef& row = (*rows)[index];
            if (services_.storage.knownProblem(row.path)) return;
            const QFileInfo info(row.path);
            if (!info.exists()) return;
            const QDateTime created = info.birthTime();
            // Without a creation time the slot stays empty: the row gets no modified time either
            // and remains a candidate.
            if (!created.isValid()) return;
            times[index] = FileTimes{created, info.lastModified()};
        },
        stop);
    int updated = 0;
    // The workers have all ended by now, so the slots can be read freely. After a stop request the
    // times read so far are still written.
    auto written = services_.database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            int changed = 0;
            for (std::size_t i = 0; i < rows->size(); ++i) {
                if (!times[i]) continue;
                const RowRef& row = (*rows)[i];
                auto count =
                    session.write(QByteArrayLiteral("UPDATE ") + row.table +
                                      " SET file_created_at = ?, file_modified_at = ? "
                                      "WHERE id = ? AND file_path = ?",
                                  {toSqlValue(times[i]->created), toSqlValue(times[i]->modified), row.id, row.path},
                                  {{QString::fromLatin1(row.table), TableChangeKind::Update}});
                if (!count) return tl::make_unexpected(count.error());
                changed += *count;
            }
            return changed;
        });
    });
    if (!written) throw std::runtime_error(written.error().message.toStdString());
    updated = *written;
    qInfo().noquote() << QStringLiteral("backfillFileDates: updated %1 items").arg(updated);
    if (updated > 0 && services_.refreshStatsCache) services_.refreshStatsCache();
    return updated;
}

int LibraryBackfills::dedupeDuplicatePaths() {
    if (!runOncePerDay(services_.settings, QString::fromLatin1(kPathDedupeKey), services_.clock)) return 0;
    auto removed = services_.database.run([](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            auto episodes = removeDuplicatePathRows(session, LibraryEpisodes::definition());
            if (!episodes) return episodes;
            auto films = removeDuplicatePathRows(session, LibraryMovies::definition());
            if (!films) return films;
            return *episodes + *films;
        });
    });
    if (!removed) {
        qWarning().noquote() << QStringLiteral("dedupeDuplicatePaths: error — %1").arg(removed.error().message);
        // A failure yields 0 just like finding nothing; only the log tells them apart.
        return 0;
    }
    if (*removed > 0) {
        qInfo().noquote() << QStringLiteral("dedupeDuplicatePaths: removed %1 stale rows").arg(*removed);
        if (services_.refreshStatsCache) services_.refreshStatsCache();
    }
    return *removed;
}

}  // namespace vlx
