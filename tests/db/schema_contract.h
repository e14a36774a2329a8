#pragma once

// The schema contract of the library file, checked on a real file through
// what SQLite itself reports (PRAGMA table_info, index_list, index_xinfo,
// foreign_key_list) and through how the file behaves, never through the SQL
// text that made it.

#include "app/db/sqlite_connection.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace vlx::test {

// What a table promises, one line per item, in this order:
// - each column, in column order: "<name> <TYPE>[ NOT NULL][ DEFAULT <value>]
//   [ PRIMARY KEY[ <position>]][ AUTOINCREMENT][ CHECK IN (0, 1)]";
// - each unique key that a constraint makes: "UNIQUE (<column>, ...)";
// - each foreign key: "FOREIGN KEY (<column>) REFERENCES <table> (<column>)
//   ON DELETE <action>";
// - each index of its own, by name: "[UNIQUE ]INDEX <name> (<column>[ DESC],
//   ...)[ WHERE <condition>]".
struct TableContract {
    const char* table;
    std::vector<const char*> lines;
};

inline void PrintTo(const TableContract& contract, std::ostream* out) {
    *out << contract.table;
}

// The contract of every table of a new file, in the schema's table order.
const std::vector<TableContract>& schemaContract();

// The same description of `table` as the file shows it. It writes one row
// into the table to see which columns refuse a value other than 0 and 1 and
// whether ids are never reused, so it is meant for a file of the test's own.
QStringList describeTable(SqliteConnection& connection, const QString& table);

}  // namespace vlx::test
