/*
 * Puts a library row back from the JSON snapshot kept when its file was trashed, and deletes a row
 * that such a snapshot names. restore opens the database run and hands over to restoreIn, which
 * decodes the details, picks the table, rewrites the path columns and passes the result to
 * reinsertLibraryRow. Unusable snapshot data ends in false or in no deletion, while a database
 * failure travels up as an error until restore logs it.
 */
#include "app/trash/trashed_library_row.h"

#include "app/catalog/roots/root_rows.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/library_queries.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/core/untrusted_json.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/table_def.h"
#include "app/file_changes/path_parts.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

// The library table of a snapshot's kind text ("episode", "movie", "home").
const TableDef* libraryTableNamedByKind(const Json& kind) {
    // Matches against the known kinds instead of using the text itself as a table name, so the
    // result is one of three table definitions owned elsewhere, or null.
    if (!kind.is_string()) return nullptr;
    const auto name = libraryTableForKind(QString::fromStdString(kind.get<std::string>()));
    if (!name) return nullptr;
    for (const LibraryRowKind rowKind : {LibraryRowKind::episode, LibraryRowKind::movie, LibraryRowKind::home}) {
        if (libraryTableOf(rowKind).sqlName() == *name) return &libraryTableOf(rowKind);
    }
    return nullptr;
}

// Arrays and objects fail here, since a column holds one scalar value.
bool isPlainValue(const Json& value) {
    return value.is_null() || value.is_number() || value.is_string() || value.is_boolean();
}

QString textMemberOrEmpty(const Json& row, const char* key) {
    return jsonTextMember(row, key).value_or(QString());
}

// A display path beside the old file moves with it to the restored name in
// its own folder; a file restored elsewhere shows its real path.
QString displayPathAfterRestore(const QString& restoredPath, const QString& oldDisplay, const QString& oldFile) {
    // With an old file /tv/a.mkv shown as /links/a.mkv, a restore to /tv/a (1).mkv gives /links/a
    // (1).mkv, and a restore to /other/a.mkv gives /other/a.mkv.
    if (folderOf(restoredPath) != folderOf(oldFile) || oldDisplay.isEmpty()) return restoredPath;
    return folderOf(oldDisplay) + u'/' + QFileInfo(restoredPath).fileName();
}

}  // namespace

DbResult<bool> reinsertLibraryRow(DbSession& session, const TableDef& table, const Json& row) {
    const auto path = row.find("file_path");
    // A row without a text path skips the duplicate check and is judged by the column loop alone.
    if (path != row.end() && path->is_string()) {
        auto present = session.queryValue("SELECT 1 FROM " + table.sqlName().toUtf8() + " WHERE file_path = ? LIMIT 1",
                                          {QString::fromStdString(path->get<std::string>())});
        // The outer result fails on a database error; the inner optional is empty when no row
        // matched.
        if (!present) return tl::make_unexpected(present.error());
        if (present->has_value()) return true;
    }
    Json values = Json::object();
    // Walking the table's columns rather than the row's keys is what drops keys the table does not
    // know.
    for (const ColumnDef& column : table.columns()) {
        const auto value = row.find(column.sqlName);
        const bool missing = value == row.end() || value->is_null();
        if (column.requiredOnInsert() && missing) return false;
        // A null where the column refuses nulls but has a default takes the default.
        if (value == row.end() || (missing && !column.nullable)) continue;
        values[column.sqlName] = *value;
    }
    return insertKeptRow(session, table, values);
}

bool TrashedLibraryRow::restore(LibraryDatabase& database, const QString& details, const QString& restoredPath) {
    auto inserted = database.run([&](DbSession& session) { return restoreIn(session, details, restoredPath); });
    if (!inserted) {
        qWarning().noquote() << "TrashedLibraryRow.restore:" << restoredPath + u": " + inserted.error().message;
        return false;
    }
    return *inserted;
}

DbResult<bool> TrashedLibraryRow::restoreIn(DbSession& session, const QString& details, const QString& restoredPath) {
    if (details.isEmpty()) return false;
    const Json decoded = parseUntrustedJson<Json>(details.toUtf8());
    if (!decoded.is_object()) {
        qWarning().noquote() << "TrashedLibraryRow.restore:" << restoredPath + u": the details are not a JSON object";
        return false;
    }
    const auto snapshot = decoded.find("libraryRow");
    if (snapshot == decoded.end() || !snapshot->is_object()) return false;
    const auto kind = snapshot->find("table");
    const auto row = snapshot->find("row");
    const TableDef* table = kind != snapshot->end() ? libraryTableNamedByKind(*kind) : nullptr;
    if (!table || row == snapshot->end() || !row->is_object()) return false;
    Json values = Json::object();
    // One nested value refuses the whole row, so a partly copied row is never inserted.
    for (const auto& [key, value] : row->items()) {
        if (!isPlainValue(value)) {
            qWarning().noquote() << "TrashedLibraryRow.restore:"
                                 << restoredPath + u": the value of \"" + QString::fromStdString(key) +
                                        u"\" is not a plain value";
            return false;
        }
        values[key] = value;
    }
    // Must run before file_path is overwritten below, since the old path decides whether the
    // display path moves along. A snapshot without the key gets none, and one with an empty value
    // gets the restored path.
    if (values.contains("display_path")) {
        values["display_path"] = displayPathAfterRestore(restoredPath, textMemberOrEmpty(values, "display_path"),
                                                         textMemberOrEmpty(values, "file_path"))
                                     .toStdString();
    }
    // Both names come from the restored path, so reinsertLibraryRow looks for a duplicate at the
    // new place and not at the old one.
    values["file_path"] = canonicalLibraryPath(restoredPath).toStdString();
    values["file_name"] = QFileInfo(restoredPath).fileName().toStdString();
    return reinsertLibraryRow(session, *table, values);
}

DbResult<void> TrashedLibraryRow::removeIn(DbSession& session, const Json& snapshot) {
    if (!snapshot.is_object()) return {};
    const auto kind = snapshot.find("table");
    const auto row = snapshot.find("row");
    const TableDef* table = kind != snapshot.end() ? libraryTableNamedByKind(*kind) : nullptr;
    if (!table || row == snapshot.end() || !row->is_object()) return {};
    const auto id = row->find("id");
    // An id written as 12.0 or as the text "12" is not a JSON integer and deletes nothing.
    if (id == row->end() || !id->is_number_integer()) return {};
    auto deleted = deleteRowsByIds(session, *table, {id->get<qint64>()});
    if (!deleted) return tl::make_unexpected(deleted.error());
    return {};
}

}  // namespace vlx
