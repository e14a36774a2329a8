/*
 * Lists library entries whose files are gone, deletes them, schedules their removal and sums up
 * how many are waiting. Episodes and films are picked by their is_missing flag, while all home
 * media rows are read and tested against the disk. Entries under a folder with a known storage
 * problem are only counted, so an absent drive is not taken for deleted files. The resulting list
 * can go to deleteMissingEntries, which looks at the disk again before it deletes. Scheduling and
 * the summary work on a session the caller already holds.
 */
#include "app/browse/missing/missing_entries.h"

#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/path_helpers.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/sql_value.h"

#include <QStringList>

namespace vlx {
namespace {

struct MissingRows {
    std::vector<MissingEntry> episodes;
    std::vector<MissingEntry> films;
    std::vector<MissingEntry> homeMedia;
};

// Columns are read by position, so each query must select id, path, label and file name in that
// order. An empty label gives way to the file name: title "" with file "a.mkv" is listed as
// "a.mkv".
DbResult<void> readEntries(DbSession& session, const QByteArray& sql, const QString& kind,
                           std::vector<MissingEntry>& into) {
    return session.query(sql, {}, [&](const ResultRow& row) {
        const QString label = row.text(2);
        into.push_back({kind, row.integer(0), row.text(1), label.isEmpty() ? row.text(3) : label});
        return true;
    });
}

DbResult<MissingRows> readMissingRows(DbSession& session) {
    MissingRows rows;
    if (auto read = readEntries(session,
                                "SELECT id, file_path, show_name, file_name FROM library_episodes "
                                "WHERE is_missing = 1 ORDER BY id",
                                QStringLiteral("episode"), rows.episodes);
        !read)
        return tl::make_unexpected(read.error());
    if (auto read = readEntries(session,
                                "SELECT id, file_path, title, file_name FROM library_movies "
                                "WHERE is_missing = 1 ORDER BY id",
                                QStringLiteral("movie"), rows.films);
        !read)
        return tl::make_unexpected(read.error());
    // Home media is judged by the disk, not by its flag.
    if (auto read = readEntries(session, "SELECT id, file_path, title, file_name FROM library_media_items ORDER BY id",
                                QStringLiteral("media"), rows.homeMedia);
        !read)
        return tl::make_unexpected(read.error());
    return rows;
}

// Keeps the order of `entries`, because callers match the answers of checkFilesExist to them by
// index.
QStringList pathsOf(const std::vector<MissingEntry>& entries) {
    QStringList paths;
    paths.reserve(qsizetype(entries.size()));
    for (const MissingEntry& entry : entries) paths << entry.path;
    return paths;
}

// The entries under a reachable folder; the others are counted in `unreachable`.
std::vector<MissingEntry> reachableOnly(const std::vector<MissingEntry>& entries, const ScanStorageHealth& storage,
                                        UnreachableFilesReport& unreachable) {
    std::vector<MissingEntry> kept;
    for (const MissingEntry& entry : entries) {
        if (const auto problem = storage.knownProblem(entry.path)) {
            unreachable.add(*problem);
            continue;
        }
        kept.push_back(entry);
    }
    return kept;
}

// NULL and other types become 0, so a caller for whom NULL means something must test for it first.
qint64 integerOr(const SqlValue& value) {
    const auto* integer = std::get_if<qint64>(&value);
    return integer != nullptr ? *integer : 0;
}

// Must agree with the kind strings set in readMissingRows; any other kind ends up at the films
// table.
QString tableOfKind(const QString& kind) {
    if (kind == QLatin1String("episode")) return QStringLiteral("library_episodes");
    if (kind == QLatin1String("media")) return QStringLiteral("library_media_items");
    return QStringLiteral("library_movies");
}

// Adds up both tables, so 4 episodes and 2 films give 6; home media is not counted.
DbResult<int> countWhere(DbSession& session, const QByteArray& condition) {
    int total = 0;
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto count = session.queryValue(QByteArrayLiteral("SELECT COUNT(*) FROM ") + table + " WHERE " + condition);
        if (!count) return tl::make_unexpected(count.error());
        if (*count) total += int(integerOr(**count));
    }
    return total;
}

}  // namespace

DbResult<std::vector<MissingEntry>> findMissingEntries(LibraryDatabase& database, ScanStorageHealth& storage,
                                                       UnreachableFilesReport& unreachable) {
    // Comes before the filtering below, which relies on the storage problems known by then.
    storage.checkStorageIfStale();
    auto rows = database.run([](DbSession& session) { return readMissingRows(session); });
    if (!rows) return tl::make_unexpected(rows.error());

    // Filtered before the disk check, so files under a problem folder are not probed. The check
    // itself runs after the database call has returned.
    const std::vector<MissingEntry> homeCandidates = reachableOnly(rows->homeMedia, storage, unreachable);
    const auto present = checkFilesExist(pathsOf(homeCandidates));
    if (!present) return tl::make_unexpected(DbError::of(DbError::Kind::Failed, present.error()));

    std::vector<MissingEntry> entries = reachableOnly(rows->episodes, storage, unreachable);
    for (const MissingEntry& film : reachableOnly(rows->films, storage, unreachable)) entries.push_back(film);
    for (std::size_t i = 0; i < homeCandidates.size(); ++i) {
        // `present` runs parallel to `homeCandidates`, not to `entries`, which already holds
        // episodes and films.
        if (!(*present)[i]) entries.push_back(homeCandidates[i]);
    }
    return entries;
}

DbResult<int> deleteMissingEntries(LibraryDatabase& database, const std::vector<MissingEntry>& entries) {
    if (entries.empty()) return 0;
    // Time may have passed since the list was made, so a file that is back by now keeps its row.
    const auto present = checkFilesExist(pathsOf(entries));
    if (!present) return tl::make_unexpected(DbError::of(DbError::Kind::Failed, present.error()));
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<int> {
            int deleted = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if ((*present)[i]) continue;
                const MissingEntry& entry = entries[i];
                const QString table = tableOfKind(entry.kind);
                // The path must match as well as the id, so a row that has since been given
                // another path is kept and adds 0.
                auto count = session.write("DELETE FROM " + table.toLatin1() + " WHERE id = ? AND file_path = ?",
                                           {entry.id, entry.path}, {{table, TableChangeKind::Delete}});
                if (!count) return tl::make_unexpected(count.error());
                deleted += *count;
            }
            return deleted;
        });
    });
}

DbResult<int> scheduleAllMissingRemoval(DbSession& session, const Clock& clock) {
    return scheduleAllMissingForRemoval(session, clock.now());
}

DbResult<MissingSummary> missingSummary(DbSession& session) {
    MissingSummary summary;
    auto unscheduled = countWhere(session, "is_missing = 1 AND removal_due_at IS NULL");
    if (!unscheduled) return tl::make_unexpected(unscheduled.error());
    auto scheduled = countWhere(session, "is_missing = 1 AND removal_due_at IS NOT NULL");
    if (!scheduled) return tl::make_unexpected(scheduled.error());
    summary.unscheduled = *unscheduled;
    summary.scheduled = *scheduled;
    // MIN skips NULL, so unscheduled rows do not matter: due values NULL, 500 and 300 give 300.
    auto earliest = session.queryValue(
        "SELECT MIN(due) FROM (SELECT removal_due_at AS due FROM library_episodes WHERE is_missing = 1 "
        "UNION ALL SELECT removal_due_at FROM library_movies WHERE is_missing = 1)");
    if (!earliest) return tl::make_unexpected(earliest.error());
    // With nothing scheduled, MIN still yields one row holding NULL. Without the null test
    // integerOr would make that 0 and a date would be set; instead `earliestDue` is left alone.
    if (*earliest && !isSqlNull(**earliest)) summary.earliestDue = dateTimeFromStored(integerOr(**earliest));
    return summary;
}

}  // namespace vlx
