#pragma once

#include "app/catalog/scan/scan_rows.h"
#include "app/db/db_error.h"
#include "app/db/sql_value.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

namespace vlx {

class DbSession;
class TableDef;

// Row work of root removal and of the change of a root's kind. Each runs
// inside the caller's transaction (as a savepoint where it needs its own).
// "Under a root" means in the root's canonical folder: letter case counts and
// the folder name must match whole (/m/TV never covers /m/TV2 or /m/tv).

// Deletes the library items under the root and what other tables keep about
// their files: episodes, films and Home media items (counted), then server
// match issues, segments, ignore entries, indexed files, subtitle reviews and
// audio balance reports. Yields the number of library items deleted.
DbResult<int> deleteRowsUnderRoot(DbSession& session, const QString& rootPath);
// Deletes the Home-move snapshots under the root.
DbResult<int> deleteHomeMoveSnapshotsUnder(DbSession& session, const QString& rootPath);

// Sets a root's kind; yields the rows changed.
DbResult<int> setLibraryRootKind(DbSession& session, qint64 rootId, RootKind kind);

struct RestoredFromHome {
    int episodes = 0;
    int movies = 0;
};
// Puts the root's Home-move snapshots back as episode and film rows where no
// manual match stands in the way and the file is still in the library, and
// deletes the snapshots read (audit entry "restore_root_from_home").
DbResult<RestoredFromHome> restoreRootFromHome(DbSession& session, const QString& rootPath, const QDateTime& now);

// Inserts a row kept as a JSON object of column values into `table`: only the
// table's own columns are written, the id only when no row has it (else the
// database gives a new one). The insert runs as a savepoint; a failure is
// rolled back and passed on.
DbResult<bool> insertKeptRow(DbSession& session, const TableDef& table, const nlohmann::ordered_json& row);

// Inserts a snapshotted row into `library_episodes` or `library_movies`: only
// the table's own columns are kept, the id only when it is free. Yields false
// (and writes nothing) when the path, name or extension is missing or the
// insert is not possible.
DbResult<bool> copySnapshotRowBack(DbSession& session, LibraryRowKind kind, const nlohmann::ordered_json& row);

// The value to bind for a snapshot value: null, a number as it is, a flag as
// 1 or 0, anything else as its text.
SqlValue sqlValueOf(const nlohmann::ordered_json& value);

}  // namespace vlx
