#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/root_kind_words.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The library folders the user added, each with its kind ("TV", "Movie",
// "Home", "Media", or the older "All" that means "Media"; RootKind).
// clang-format off
#define VLX_LIBRARY_ROOTS_COLUMNS(COL) \
    COL(id,       "id",        Integer,                NotNull,  AutoId,    0,            NoExtra) \
    COL(path,     "path",      Text,                   NotNull,  NoDefault, {},           NoExtra) \
    COL(type,     "type",      TextAs(StoredRootKind), NotNull,  NoDefault, RootKind::Tv, NoExtra) \
    COL(lastScan, "last_scan", DateTime,               Nullable, NoDefault, {},           NoExtra)

// Files the user told the Stats Dashboard to leave out of its oversized list.
#define VLX_IGNORED_FILES_COLUMNS(COL) \
    COL(id,        "id",         Integer,  NotNull,  AutoId,    0,  NoExtra) \
    COL(filePath,  "file_path",  Text,     NotNull,  NoDefault, {}, NoExtra) \
    COL(reason,    "reason",     Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(ignoredAt, "ignored_at", DateTime, Nullable, NoDefault, {}, NoExtra)
// clang-format on

struct LibraryRoot {
    VLX_ROW_FIELDS(VLX_LIBRARY_ROOTS_COLUMNS)
};
struct LibraryRootsCompanion {
    VLX_COMPANION_FIELDS(VLX_LIBRARY_ROOTS_COLUMNS)
};
VLX_TABLE_CLASS(LibraryRoots, LibraryRoot, LibraryRootsCompanion)

struct IgnoredFile {
    VLX_ROW_FIELDS(VLX_IGNORED_FILES_COLUMNS)
};
struct IgnoredFilesCompanion {
    VLX_COMPANION_FIELDS(VLX_IGNORED_FILES_COLUMNS)
};
VLX_TABLE_CLASS(IgnoredFiles, IgnoredFile, IgnoredFilesCompanion)

// Update by id, otherwise a plain insert; the new id is written back.
DbResult<SaveOutcome> saveLibraryRoot(DbSession& session, LibraryRoot& root);
DbResult<SaveOutcome> saveLibraryRoot(LibraryDatabase& database, LibraryRoot& root);
// Records a scan of the root: only `last_scan` changes. Yields the rows changed.
DbResult<int> recordLibraryRootScan(DbSession& session, qint64 rootId, const QDateTime& scannedAt);

// Update by id, otherwise insert or replace: a stored row with the same path
// is replaced (and loses its id); the new id is written back.
DbResult<SaveOutcome> saveIgnoredFile(DbSession& session, IgnoredFile& file);
DbResult<SaveOutcome> saveIgnoredFile(LibraryDatabase& database, IgnoredFile& file);

// Forms in the library export document: {"id", "path", "type", "lastScan"}
// for a root and {"filePath", "reason", "ignoredAt"} for an ignored file, with
// date-times as local ISO-8601 texts or null.
nlohmann::ordered_json libraryRootExportJson(const LibraryRoot& root);
nlohmann::ordered_json ignoredFileExportJson(const IgnoredFile& file);
// The rows of a restore, with id 0 so that they are inserted anew. Fails with
// a sentence when a required member is missing or not of its kind.
Result<LibraryRoot> libraryRootFromExportJson(const nlohmann::ordered_json& json);
Result<IgnoredFile> ignoredFileFromExportJson(const nlohmann::ordered_json& json);

}  // namespace vlx
