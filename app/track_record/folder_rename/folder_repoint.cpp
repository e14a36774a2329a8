/*
 * Rewrites stored paths after a folder changed its name, table by table in one transaction. The
 * rows of a table are first read in full and then updated one by one by id, with the new path put
 * together in C++ and not in SQL. Each path column is tested for itself, so a subtitle kept in
 * another folder keeps its path while the file's own path moves.
 */
#include "app/track_record/folder_rename/folder_repoint.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/path_helpers.h"
#include "app/db/db_session.h"
#include "app/db/result_row.h"

#include <optional>
#include <vector>

namespace vlx {
namespace {

// A table whose rows name files by path, and the path columns that move with
// a folder; the first column decides which rows lie inside it.
struct PathTable {
    // The table and column names are joined into the SQL as they stand, so they must be fixed text
    // from the code, and there must be at least one column.
    const char* name;
    std::vector<const char*> columns;
};

struct StoredPaths {
    qint64 id = 0;
    // One value per path column, in the table's column order; nullopt stands for NULL.
    std::vector<std::optional<QString>> values;
};

// Rewritten by id with the rest of the path cut off in Qt's own units, so a
// name holding emoji or other characters beyond one UTF-16 unit moves intact.
std::optional<QString> followed(const std::optional<QString>& path, const QString& oldPrefix,
                                const QString& newPrefix) {
    // No value means "leave it", for a NULL as for a path elsewhere. With "/tv/Old/" (8 units) and
    // "/tv/New/", "/tv/Old/S01/a.mkv" becomes "/tv/New/S01/a.mkv".
    if (!path || !path->startsWith(oldPrefix, Qt::CaseSensitive)) return std::nullopt;
    return newPrefix + path->mid(oldPrefix.size());
}

DbResult<std::vector<StoredPaths>> rowsInside(DbSession& session, const PathTable& table, const QString& oldPrefix) {
    QByteArray sql = "SELECT id";
    for (const char* column : table.columns) sql += QByteArray(", ") + column;
    const QByteArray key(table.columns.front());
    // A range and not LIKE, so "%" or "_" in a folder's name has no special meaning.
    sql += QByteArray(" FROM ") + table.name + " WHERE " + key + " >= ? AND " + key + " < ?";
    std::vector<StoredPaths> rows;
    auto read = session.query(sql, {oldPrefix, prefixUpperBound(oldPrefix)}, [&](const ResultRow& row) {
        StoredPaths stored;
        stored.id = row.integer(0);
        // Starts at 1 because column 0 is the id.
        for (int column = 1; column <= static_cast<int>(table.columns.size()); ++column) {
            stored.values.push_back(row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column)));
        }
        rows.push_back(std::move(stored));
        return true;
    });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

DbResult<int> repointTable(DbSession& session, const PathTable& table, const QString& oldPrefix,
                           const QString& newPrefix) {
    // Read to the end before the first write, so no update changes the column a running query is
    // selecting by.
    auto rows = rowsInside(session, table, oldPrefix);
    if (!rows) return tl::make_unexpected(rows.error());
    QByteArray sql = QByteArray("UPDATE ") + table.name + " SET ";
    // For the Yard this gives "SET original_path = ?, destination_path = ?"; the parameters below
    // must follow the same order, with the id last.
    for (size_t i = 0; i < table.columns.size(); ++i) sql += QByteArray(i ? ", " : "") + table.columns[i] + " = ?";
    sql += " WHERE id = ?";
    const std::vector<TableChange> changes{{QString::fromLatin1(table.name), TableChangeKind::Update}};
    int changed = 0;
    for (const StoredPaths& row : *rows) {
        SqlParams params;
        for (const std::optional<QString>& value : row.values) {
            const std::optional<QString> moved = followed(value, oldPrefix, newPrefix);
            if (moved) {
                params.emplace_back(*moved);
            } else if (value) {
                // An unchanged value is bound too, since the statement sets every column and a
                // skipped one would shift the rest.
                params.emplace_back(*value);
            } else {
                params.emplace_back(std::monostate{});
            }
        }
        params.emplace_back(row.id);
        auto written = session.write(sql, params, changes);
        if (!written) return tl::make_unexpected(written.error());
        changed += *written;
    }
    return changed;
}

}  // namespace

DbResult<int> repointFolderRowsIn(DbSession& session, const FolderRepoint& repoint) {
    // Both prefixes end in a separator, as the rest of each path is joined on with nothing
    // between.
    const QString oldPrefix = ensureTrailingSeparator(repoint.oldFolder);
    const QString newPrefix = ensureTrailingSeparator(repoint.newFolder);
    static const std::vector<PathTable> libraryTables = {
        {"library_episodes", {"file_path", "display_path", "subtitle_path"}},
        {"library_movies", {"file_path", "display_path", "subtitle_path"}},
        {"library_media_items", {"file_path", "display_path"}},
    };
    static const PathTable yardItems{"media_items", {"original_path", "destination_path"}};
    // repointLibraryRows calls this without a transaction of its own, so the tables are grouped
    // here.
    return session.transaction([&]() -> DbResult<int> {
        int rows = 0;
        for (const PathTable& table : libraryTables) {
            auto changed = repointTable(session, table, oldPrefix, newPrefix);
            if (!changed) return changed;
            rows += *changed;
        }
        auto yard = repointTable(session, yardItems, oldPrefix, newPrefix);
        if (!yard) return yard;
        return rows;
    });
}

}  // namespace vlx
