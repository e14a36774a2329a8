/*
 * Upkeep of the path columns in the library tables, plus one small reset on server connections.
 * Duplicate removal reads the repeated rows, lets a function without database access choose which
 * ids go, then deletes those. Display paths are written and read in chunks across the three file
 * tables, and both directions rely on the same chunk size.
 */
#include "app/db/queries/path_maintenance.h"

#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace vlx {
namespace {

// displayPathsFor binds its paths once per table listed here, so the length of this list is tied
// to its three parameter copies and to the chunk size below.
constexpr const char* kFileTables[] = {"library_episodes", "library_movies", "library_media_items"};

// Each path binds three parameters in these statements; 333 keep one statement
// within SQLite's limit of 999.
constexpr qsizetype kPathsPerStatement = 333;

// Names all three tables, so each single-table update in backfillDisplayPaths reports every one of
// them as changed.
std::vector<TableChange> fileTableChanges(TableChangeKind kind) {
    std::vector<TableChange> changes;
    for (const char* table : kFileTables) changes.push_back({QString::fromLatin1(table), kind});
    return changes;
}

// How strongly a row of a repeated path should be kept.
int keepRank(const DuplicatePathRecord& record) {
    if (record.matchedByUser) return 2;
    return record.matched ? 1 : 0;
}

}  // namespace

// Groups by exact path, sorts each group best first and returns all but its first id. For one path
// with id 1 matched in 2020, id 2 unmatched from 2024 and id 3 matched by the user in 2019, the
// ranks are 1, 0 and 2: id 3 stays and 1, 2 are returned.
std::vector<qint64> olderDuplicatePathIds(const std::vector<DuplicatePathRecord>& records) {
    std::map<QString, std::vector<DuplicatePathRecord>> groups;
    for (const DuplicatePathRecord& record : records) groups[record.filePath].push_back(record);
    std::vector<qint64> older;
    for (auto& [path, group] : groups) {
        if (group.size() < 2) continue;
        std::stable_sort(group.begin(), group.end(), [](const DuplicatePathRecord& a, const DuplicatePathRecord& b) {
            if (keepRank(a) != keepRank(b)) return keepRank(a) > keepRank(b);
            // A row without a date counts as added at the epoch, so it loses to any row of equal
            // rank dated after 1970.
            const qint64 ta = a.addedAt ? a.addedAt->toMSecsSinceEpoch() : 0;
            const qint64 tb = b.addedAt ? b.addedAt->toMSecsSinceEpoch() : 0;
            return ta > tb;
        });
        for (std::size_t i = 1; i < group.size(); ++i) older.push_back(group[i].id);
    }
    return older;
}

DbResult<int> removeDuplicatePathRows(DbSession& session, const TableDef& table) {
    const QByteArray name = table.sqlName().toUtf8();
    std::vector<DuplicatePathRecord> records;
    // ORDER BY id decides ties: the sort that follows is stable, so among equal rows the lowest id
    // stays.
    auto read = session.query(
        "SELECT id, file_path, added_at, match_status, match_source FROM " + name +
            " WHERE file_path IN (SELECT file_path FROM " + name +
            " WHERE file_path IS NOT NULL GROUP BY file_path HAVING COUNT(*) > 1) ORDER BY id",
        {}, [&](const ResultRow& row) {
            const bool matched = row.text(3) == QLatin1String("Matched");
            records.push_back({row.isNull(2) ? std::nullopt : std::optional(dateTimeFromStored(row.integer(2))),
                               row.integer(0), row.text(1), matched, matched && row.text(4) == QLatin1String("user")});
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return deleteRowsByIds(session, table, olderDuplicatePathIds(records));
}

DbResult<int> backfillDisplayPaths(DbSession& session, const std::vector<std::pair<QString, QString>>& displayPaths) {
    if (displayPaths.empty()) return 0;
    return session.transaction([&]() -> DbResult<int> {
        int changed = 0;
        // With 700 pairs the chunks hold 333, 333 and 34.
        for (size_t start = 0; start < displayPaths.size(); start += kPathsPerStatement) {
            const size_t end = std::min(displayPaths.size(), start + static_cast<size_t>(kPathsPerStatement));
            QByteArray cases;
            SqlParams params;
            for (size_t i = start; i < end; ++i) {
                cases += " WHEN ? THEN ?";
                params.push_back(displayPaths[i].first);
                params.push_back(displayPaths[i].second);
            }
            // The parameters follow the question marks in the text: first all WHEN and THEN pairs,
            // then the paths of the IN list. The three tables share the same text after their
            // name, so one parameter list serves them all.
            for (size_t i = start; i < end; ++i) params.push_back(displayPaths[i].first);
            const QByteArray list = placeholders(static_cast<int>(end - start));
            for (const char* table : kFileTables) {
                // The first WHEN that fits wins, and a row filled by an earlier chunk is no longer
                // NULL, so the first pair given for a path counts. Without the IN test, rows of
                // other files would fall through the CASE to NULL and be counted as changed.
                auto written = session.write(QByteArray("UPDATE ") + table + " SET display_path = CASE file_path" +
                                                 cases + " END WHERE display_path IS NULL AND file_path IN (" + list +
                                                 ")",
                                             params, fileTableChanges(TableChangeKind::Update));
                if (!written) return written;
                changed += *written;
            }
        }
        return changed;
    });
}

DbResult<QMap<QString, QString>> displayPathsFor(DbSession& session, const QStringList& filePaths) {
    QStringList unique;
    QSet<QString> seen;
    for (const QString& path : filePaths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            unique << path;
        }
    }
    QMap<QString, QString> found;
    for (qsizetype start = 0; start < unique.size(); start += kPathsPerStatement) {
        const QStringList chunk = unique.mid(start, kPathsPerStatement);
        const QByteArray list = placeholders(static_cast<int>(chunk.size()));
        SqlParams params;
        // One copy of the chunk for each SELECT of the union: 400 distinct paths make two
        // statements, with 999 and 201 parameters.
        for (int copy = 0; copy < 3; ++copy) {
            for (const QString& path : chunk) params.push_back(path);
        }
        QByteArray sql;
        for (const char* table : kFileTables) {
            if (!sql.isEmpty()) sql += " UNION ALL ";
            sql += QByteArray("SELECT file_path, display_path FROM ") + table +
                   " WHERE display_path IS NOT NULL AND file_path IN (" + list + ")";
        }
        auto read = session.query(sql, params, [&](const ResultRow& row) {
            if (row.isNull(0) || row.isNull(1)) return true;
            const QString display = row.text(1);
            // An empty display path is treated like a missing one.
            if (!display.isEmpty()) found.insert(row.text(0), display);
            return true;
        });
        if (!read) return tl::make_unexpected(read.error());
    }
    return found;
}

DbResult<void> clearPendingCertificate(DbSession& session, qint64 connectionId) {
    return session.execute("UPDATE server_connections SET pending_cert_sha256 = NULL WHERE id = ?", {connectionId},
                           {{QStringLiteral("server_connections"), TableChangeKind::Update}});
}

}  // namespace vlx
