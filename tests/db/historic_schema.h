#pragma once

// Library files as older schema versions left them, made from the recorded
// history of the schema (schema_history_reference.h), not from the ladder: a
// file at version V has every table and column of the current schema except
// those that appeared after V, and the indexes that upgrades up to V made.

#include "app/db/sqlite_connection.h"
#include "tests/db/db_test_support.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vlx::test {

struct HistoricOptions {
    // The library tables declare `file_path` without NOT NULL, as some old
    // builds did.
    bool nullablePaths = false;
};

// Creates an encrypted file at `path` in the shape of schema `version`
// (1 to 53), stamped with that version, and leaves it closed.
void createHistoricLibraryFile(const QString& path, const QByteArray& keyHex, int version,
                               const HistoricOptions& options = {});

// The shape of a file: per table, per column, its declared type, NOT NULL and
// default; and the names of its indexes.
struct SchemaShape {
    std::map<QString, std::map<QString, QString>> columns;
    std::set<QString> indexes;
};
// The journal of file operations is created at every open, beside the
// versioned schema and never by the ladder: shapes and contents leave it out.
inline const QByteArray kOutsideTheVersionedSchema = "tbl_name != 'file_op_journal'";

SchemaShape readSchemaShape(SqliteConnection& connection);

// The text of every schema object, to tell whether an open changed anything.
QStringList schemaObjects(SqliteConnection& connection);

// What every unique index of the file keeps unique: "table (column, ...)".
std::set<std::string> uniqueKeys(SqliteConnection& connection);

// Every row of every table, as text, per table in rowid order.
std::map<std::string, std::vector<std::string>> tableContents(SqliteConnection& connection);

}  // namespace vlx::test
