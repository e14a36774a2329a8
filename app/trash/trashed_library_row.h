#pragma once

#include "app/db/db_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

namespace vlx {

class DbSession;
class LibraryDatabase;
class TableDef;

// The library row a delete kept in the Track Record details of its "trash"
// entry ("libraryRow": {"table": "episode" | "movie" | "home", "row": {...}}),
// put back for the file's new path.
struct TrashedLibraryRow {
    // True when a library row exists for `restoredPath` afterwards (inserted
    // or already there); false when the details hold no usable row or the
    // insert was not possible (logged). Blocking.
    static bool restore(LibraryDatabase& database, const QString& details, const QString& restoredPath);
    // The same inside the caller's transaction; a database failure comes back
    // as the error, unusable details as false (logged).
    static DbResult<bool> restoreIn(DbSession& session, const QString& details, const QString& restoredPath);
    // Deletes the row a "libraryRow" snapshot ({"table": ..., "row": {...}})
    // names by its table and id, inside the caller's transaction: the file it
    // describes left the library. Nothing for a snapshot without a usable row.
    static DbResult<void> removeIn(DbSession& session, const nlohmann::ordered_json& snapshot);
};

// Inserts `row` (column name to value) into `table` unless a row with its
// file_path is there already (true, nothing inserted). Columns the table does
// not have are dropped; the id is kept only when no row has it. False, with
// nothing inserted, when a required column has no value.
DbResult<bool> reinsertLibraryRow(DbSession& session, const TableDef& table, const nlohmann::ordered_json& row);

}  // namespace vlx
