#pragma once

// The history of the library schema, written down on its own: at which schema
// version each table, column and upgrade-made index first appeared. Historic
// files are built from this record, never from the migration ladder, so a
// step that the ladder lacks leaves a historic file short of what the
// current schema has, and the ladder tests fail.

#include <QString>

#include <vector>

namespace vlx::test {

struct SchemaAppearance {
    const char* table;
    const char* name;  // a column or an index of the table; nullptr for the table itself
    int version;
};

// Tables and columns that a schema version after 1 brought; whatever the
// current schema has and this list does not name was there from version 1.
const std::vector<SchemaAppearance>& schemaHistoryColumns();
// The indexes that upgrades create, by the version whose upgrade made them.
const std::vector<SchemaAppearance>& schemaHistoryIndexes();

// The version at which a table, or a column of it, first appeared.
int tableAppearedAt(const QString& table);
int columnAppearedAt(const QString& table, const QString& column);

}  // namespace vlx::test
