/*
 * Changes the library's rows for a whole root: deletes them, sets the root's kind, and puts film
 * and episode rows back from the snapshots kept when a root was moved to Home. The restore reads
 * the snapshots and the rows now under the root, then swaps file by file, each swap in its own
 * nested transaction within one for the whole restore. A file that cannot be put back is skipped;
 * a database error in any other step ends the restore. Folder paths are made canonical before they
 * are used to find rows.
 */
#include "app/catalog/roots/root_rows.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/json.h"
#include "app/db/audit_log.h"
#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/queries/library_group_writes.h"
#include "app/db/row_writes.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <vector>

namespace vlx {

namespace {

struct RootRowRef {
    qint64 id = 0;
    LibraryRowKind kind = LibraryRowKind::episode;
    bool userMatched = false;
};

// What the library holds under a root now, keyed by file path. One path can have several rows, as
// an episode, as a film and as a home item.
struct LibraryStateUnderRoot {
    QHash<QString, std::vector<RootRowRef>> rowsByPath;
    QHash<QString, std::vector<qint64>> homeItemsByPath;
};

DbResult<LibraryStateUnderRoot> libraryStateUnderRoot(DbSession& session, const QString& root) {
    LibraryStateUnderRoot state;
    // One condition with its bound values serves all the queries below, so they agree on what lies
    // under the root.
    const SqlCondition under = underFolder("file_path", root, PathStyle::Posix);
    for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie}) {
        auto read = session.query(
            "SELECT id, file_path, match_source FROM " + libraryTableOf(kind).sqlName().toUtf8() + " WHERE " +
                under.sql,
            under.params, [&](const ResultRow& row) {
                state.rowsByPath[row.text(1)].push_back({row.integer(0), kind, row.text(2) == QLatin1String("user")});
                return true;
            });
        if (!read) return tl::make_unexpected(read.error());
    }
    auto homes =
        session.query("SELECT id, file_path FROM library_media_items WHERE media_type = 'HomeVideo' AND " + under.sql,
                      under.params, [&](const ResultRow& row) {
                          state.homeItemsByPath[row.text(1)].push_back(row.integer(0));
                          return true;
                      });
    if (!homes) return tl::make_unexpected(homes.error());
    return state;
}

bool isText(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_string();
}

}  // namespace

DbResult<int> deleteRowsUnderRoot(DbSession& session, const QString& rootPath) {
    return removeRowsUnderFolder(session, canonicalLibraryPath(rootPath), PathStyle::Posix);
}

DbResult<int> deleteHomeMoveSnapshotsUnder(DbSession& session, const QString& rootPath) {
    return deleteHomeMoveSnapshotsUnderFolder(session, canonicalLibraryPath(rootPath));
}

DbResult<int> setLibraryRootKind(DbSession& session, qint64 rootId, RootKind kind) {
    return session.write("UPDATE library_roots SET type = ? WHERE id = ?", {toSqlValue(kind), rootId},
                         {{QStringLiteral("library_roots"), TableChangeKind::Update}});
}

// Turns a kept JSON value into what is bound to a statement: true becomes 1, null stays null, and
// an array or object is stored as its JSON text.
SqlValue sqlValueOf(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return qint64{value.get<bool>() ? 1 : 0};
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_unsigned()) return static_cast<qint64>(value.get<quint64>());
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// Inserts a row kept as JSON. The column names come from the table definition, so keys the table
// does not have are ignored, and columns the JSON lacks are left to the database. Yields false
// when nothing was inserted.
DbResult<bool> insertKeptRow(DbSession& session, const TableDef& table, const Json& row) {
    QByteArray columns;
    SqlParams params;
    for (const ColumnDef& column : table.columns()) {
        const auto value = row.find(column.sqlName);
        if (value == row.end()) continue;
        if (QLatin1String(column.sqlName) == QLatin1String("id")) {
            if (!value->is_number_integer()) continue;
            auto taken = session.queryValue("SELECT 1 FROM " + table.sqlName().toUtf8() + " WHERE id = ?",
                                            {value->get<qint64>()});
            if (!taken) return tl::make_unexpected(taken.error());
            // The old id is reused only while it is free. If id 7 now belongs to another row, the
            // column is left out and the database numbers the row itself.
            if (taken->has_value()) continue;
        }
        if (!columns.isEmpty()) columns += ", ";
        columns += QByteArray("\"") + column.sqlName + '"';
        params.push_back(sqlValueOf(*value));
    }
    // With no known column there is nothing to build a statement from.
    if (params.empty()) return false;
    const QByteArray sql = "INSERT INTO " + table.sqlName().toUtf8() + " (" + columns + ") VALUES (" +
                           placeholders(static_cast<int>(params.size())) + ')';
    auto inserted = session.transaction([&]() -> DbResult<int> {
        return session.write(sql, params, {{table.sqlName(), TableChangeKind::Insert}});
    });
    if (!inserted) return tl::make_unexpected(inserted.error());
    return *inserted > 0;
}

DbResult<bool> copySnapshotRowBack(DbSession& session, LibraryRowKind kind, const Json& row) {
    // These three texts are the least a row needs; without them nothing is written.
    if (!row.is_object() || !isText(row, "file_path") || !isText(row, "file_name") || !isText(row, "extension")) {
        return false;
    }
    auto inserted = insertKeptRow(session, libraryTableOf(kind), row);
    if (!inserted) {
        qWarning().noquote() << QStringLiteral("restoreRootFromHome: %1 not put back: %2")
                                    .arg(QString::fromStdString(row["file_path"].get<std::string>()),
                                         inserted.error().message);
        // A failed insert is logged and reported as "not put back" rather than as an error, so one
        // bad row does not end the restore of the others.
        return false;
    }
    return *inserted;
}

DbResult<RestoredFromHome> restoreRootFromHome(DbSession& session, const QString& rootPath, const QDateTime& now) {
    const QString canonicalRoot = canonicalLibraryPath(rootPath);
    return session.transaction([&]() -> DbResult<RestoredFromHome> {
        auto stored = homeMoveSnapshotsUnderFolder(session, canonicalRoot);
        if (!stored) return tl::make_unexpected(stored.error());
        struct Parsed {
            LibraryRowKind kind;
            QString path;
            Json row;
        };
        std::vector<Parsed> snapshots;
        for (const HomeMoveSnapshotRow& storedRow : *stored) {
            const auto parsed = parseHomeMoveSnapshot(storedRow);
            // A snapshot that cannot be parsed is passed over and does not put its path on the
            // list of snapshots to drop.
            if (!parsed) continue;
            // Any source other than "episode" is taken as a film.
            const auto kind =
                parsed->source == QLatin1String("episode") ? LibraryRowKind::episode : LibraryRowKind::movie;
            snapshots.push_back({kind, parsed->filePath, Json::parse(parsed->rowJson.toStdString())});
        }
        RestoredFromHome restored;
        // Without usable snapshots the restore ends here: no row changes and no audit entry is
        // written.
        if (snapshots.empty()) return restored;

        auto state = libraryStateUnderRoot(session, canonicalRoot);
        if (!state) return tl::make_unexpected(state.error());
        int keptUserMatch = 0;
        int noLongerInLibrary = 0;
        QStringList readPaths;
        for (const Parsed& snapshot : snapshots) {
            // The path is noted before the outcome is known, so the snapshots of skipped files are
            // dropped at the end as well.
            readPaths.append(snapshot.path);
            const std::vector<RootRowRef> rows = state->rowsByPath.value(snapshot.path);
            const std::vector<qint64> homeItems = state->homeItemsByPath.value(snapshot.path);
            // A match the user made outranks the snapshot. One such row is enough to leave
            // everything at that path as it is, its home items included.
            if (std::any_of(rows.begin(), rows.end(), [](const RootRowRef& row) { return row.userMatched; })) {
                ++keptUserMatch;
                continue;
            }
            // The library no longer has the file in any form, so putting the row back would bring
            // in an entry for a file it has let go.
            if (rows.empty() && homeItems.empty()) {
                ++noLongerInLibrary;
                continue;
            }
            // The rows standing in the way go only when the snapshot's row really is put back.
            bool notPutBack = false;
            auto swapped = session.transaction([&]() -> DbResult<void> {
                // Deleting comes before inserting so that an id held by one of these rows is free
                // when insertKeptRow() looks for it.
                for (const RootRowRef& row : rows) {
                    auto deleted = deleteRowsByIds(session, libraryTableOf(row.kind), {row.id});
                    if (!deleted) return tl::make_unexpected(deleted.error());
                }
                auto copied = copySnapshotRowBack(session, snapshot.kind, snapshot.row);
                if (!copied) return tl::make_unexpected(copied.error());
                if (!*copied) {
                    // Both outcomes leave as an error, which undoes the deletes above. The flag
                    // tells them apart afterwards: a refused row moves on to the next snapshot, a
                    // database error ends the whole restore.
                    notPutBack = true;
                    return tl::make_unexpected(DbError::of(DbError::Kind::Failed, QStringLiteral("not put back")));
                }
                auto deletedHome = deleteRowsByIds(session, libraryTableOf(LibraryRowKind::home), homeItems);
                if (!deletedHome) return tl::make_unexpected(deletedHome.error());
                return {};
            });
            if (notPutBack) continue;
            if (!swapped) return tl::make_unexpected(swapped.error());
            // Counted only after the swap has succeeded, so the totals match the rows really put
            // back.
            ++(snapshot.kind == LibraryRowKind::episode ? restored.episodes : restored.movies);
        }
        if (auto dropped = deleteHomeMoveSnapshotsByPaths(session, readPaths); !dropped) {
            return tl::make_unexpected(dropped.error());
        }
        const Json details{{"episodes", restored.episodes},
                           {"movies", restored.movies},
                           {"keptUserMatch", keptUserMatch},
                           {"noLongerInLibrary", noLongerInLibrary}};
        // Written in the same transaction as the rows, so a failure to record the restore also
        // fails the restore.
        if (auto audited = recordAuditIn(session, now, QStringLiteral("restore_root_from_home"), rootPath, details);
            !audited) {
            return tl::make_unexpected(audited.error());
        }
        return restored;
    });
}

}  // namespace vlx
