/*
 * Defines the tables of library roots and ignored files, saves their rows and converts them to and
 * from the export JSON. A save turns the record into a companion, the companion into cells, and
 * hands those to saveRow with the table's definition. The restore readers touch no database: they
 * yield a record that the caller still has to save.
 */
#include "app/db/tables/library_roots_ignored_files.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"

#include <nlohmann/json.hpp>

namespace vlx {

using namespace vlx::col;

const TableDef& LibraryRoots::definition() {
    static const TableDef table("library_roots", "LibraryRootsCompanion", {VLX_COLUMN_DEFS(VLX_LIBRARY_ROOTS_COLUMNS)},
                                InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(LibraryRoots, VLX_LIBRARY_ROOTS_COLUMNS)
VLX_TABLE_CODEC(LibraryRoots, VLX_LIBRARY_ROOTS_COLUMNS)

const TableDef& IgnoredFiles::definition() {
    // The file_path key is what InsertMode::OrReplace acts on: ignoring the same path twice leaves
    // one row, with the later reason and time.
    static const TableDef table("ignored_files", "IgnoredFilesCompanion", {VLX_COLUMN_DEFS(VLX_IGNORED_FILES_COLUMNS)},
                                InsertMode::OrReplace, {{QStringLiteral("file_path")}});
    return table;
}
VLX_TABLE_AS_COMPANION(IgnoredFiles, VLX_IGNORED_FILES_COLUMNS)
VLX_TABLE_CODEC(IgnoredFiles, VLX_IGNORED_FILES_COLUMNS)

DbResult<SaveOutcome> saveLibraryRoot(DbSession& session, LibraryRoot& root) {
    // root.id decides between update and insert and also receives the new id, so the record cannot
    // be const.
    return saveRow(session, LibraryRoots::definition(), LibraryRoots::cells(LibraryRoots::asCompanion(root)), root.id);
}

DbResult<SaveOutcome> saveLibraryRoot(LibraryDatabase& database, LibraryRoot& root) {
    // The lambda's DbSession argument picks the session overload, so this does not call itself.
    return saveOnWorker(database, root,
                        [](DbSession& session, LibraryRoot& copy) { return saveLibraryRoot(session, copy); });
}

DbResult<int> recordLibraryRootScan(DbSession& session, qint64 rootId, const QDateTime& scannedAt) {
    // Only lastScan is set, and unset companion fields stay out of the update, so path and type
    // keep their stored values. An id with no row changes 0 rows.
    LibraryRootsCompanion companion;
    companion.lastScan = scannedAt;
    return updateRowById(session, LibraryRoots::definition(), LibraryRoots::cells(companion), rootId);
}

DbResult<SaveOutcome> saveIgnoredFile(DbSession& session, IgnoredFile& file) {
    return saveRow(session, IgnoredFiles::definition(), IgnoredFiles::cells(IgnoredFiles::asCompanion(file)), file.id);
}

DbResult<SaveOutcome> saveIgnoredFile(LibraryDatabase& database, IgnoredFile& file) {
    return saveOnWorker(database, file,
                        [](DbSession& session, IgnoredFile& copy) { return saveIgnoredFile(session, copy); });
}

nlohmann::ordered_json libraryRootExportJson(const LibraryRoot& root) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = root.id;
    json["path"] = root.path.toStdString();
    json["type"] = root.type.text().toStdString();
    json["lastScan"] = exportJsonValue(root.lastScan);
    return json;
}

nlohmann::ordered_json ignoredFileExportJson(const IgnoredFile& file) {
    // The id is left out, as a restored row gets a new one and the path identifies the file.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["filePath"] = file.filePath.toStdString();
    json["reason"] = exportJsonValue(file.reason);
    json["ignoredAt"] = exportJsonValue(file.ignoredAt);
    return json;
}

Result<LibraryRoot> libraryRootFromExportJson(const nlohmann::ordered_json& json) {
    ExportReader members(json, QStringLiteral("library root"));
    LibraryRoot root;
    root.path = members.requiredText("path");
    root.type = StoredRootKind::fromText(members.requiredText("type"));
    root.lastScan = members.optionalDateTime("lastScan");
    // One check covers the reads above, so it has to follow the last of them. The exported id is
    // not read, which leaves root.id at 0 and makes a later save insert.
    if (members.failed()) return tl::make_unexpected(members.error());
    return root;
}

Result<IgnoredFile> ignoredFileFromExportJson(const nlohmann::ordered_json& json) {
    ExportReader members(json, QStringLiteral("ignored file"));
    IgnoredFile file;
    file.filePath = members.requiredText("filePath");
    file.reason = members.textOrNull("reason");
    file.ignoredAt = members.optionalDateTime("ignoredAt");
    if (members.failed()) return tl::make_unexpected(members.error());
    return file;
}

}  // namespace vlx
