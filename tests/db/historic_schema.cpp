#include "tests/db/historic_schema.h"

#include "app/db/schema.h"
#include "app/db/schema_lookup.h"
#include "tests/db/db_test_support.h"
#include "tests/db/schema_history_reference.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vlx::test {

namespace {

const IndexDef* declaredIndex(const char* table, const char* name) {
    const TableDef* owner = schemaTableNamed(QString::fromLatin1(table));
    if (!owner) return nullptr;
    for (const IndexDef& index : owner->indexes()) {
        if (qstrcmp(index.name, name) == 0) return &index;
    }
    return nullptr;
}

bool isLibraryFileTable(const QString& table) {
    return table == QLatin1String("library_episodes") || table == QLatin1String("library_movies") ||
           table == QLatin1String("library_media_items");
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString historicCreateTable(const TableDef& table, const QStringList& columns, const HistoricOptions& options) {
    const bool loosePaths = options.nullablePaths && isLibraryFileTable(table.sqlName());
    if (columns.size() == static_cast<qsizetype>(table.columns().size()) && !loosePaths) return table.createTableSql();
    QStringList parts;
    for (const ColumnDef& column : table.columns()) {
        const QString name = QString::fromLatin1(column.sqlName);
        if (!columns.contains(name)) continue;
        parts << (loosePaths && name == QLatin1String("file_path") ? QStringLiteral("\"file_path\" TEXT")
                                                                   : column.definitionSql());
    }
    for (const QStringList& key : table.uniqueKeys()) {
        if (std::all_of(key.begin(), key.end(), [&](const QString& c) { return columns.contains(c); })) {
            QStringList names;
            for (const QString& c : key) names << quoted(c);
            parts << QStringLiteral("UNIQUE (%1)").arg(names.join(QStringLiteral(", ")));
        }
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.sqlName()), parts.join(QStringLiteral(", ")));
}

}  // namespace

void createHistoricLibraryFile(const QString& path, const QByteArray& keyHex, int version,
                               const HistoricOptions& options) {
    auto connection = openKeyed(path, keyHex);
    ASSERT_NE(connection, nullptr);
    for (const TableDef* table : schemaTables()) {
        if (tableAppearedAt(table->sqlName()) > version) continue;
        QStringList columns;
        for (const ColumnDef& column : table->columns()) {
            const QString name = QString::fromLatin1(column.sqlName);
            if (columnAppearedAt(table->sqlName(), name) <= version) columns << name;
        }
        exec(*connection, historicCreateTable(*table, columns, options).toUtf8());
    }
    // The indexes that the upgrades up to this version made. (The standard
    // ones the open makes again on every upgrade.)
    for (const SchemaAppearance& entry : schemaHistoryIndexes()) {
        if (entry.version > version) continue;
        const IndexDef* index = declaredIndex(entry.table, entry.name);
        ASSERT_NE(index, nullptr) << entry.name;
        exec(*connection, TableDef::createIndexSql(QString::fromLatin1(entry.table), *index).toUtf8());
    }
    exec(*connection, "PRAGMA user_version = " + QByteArray::number(version));
}

SchemaShape readSchemaShape(SqliteConnection& connection) {
    SchemaShape shape;
    QStringList tables;
    auto listed = connection.query(
        "SELECT name, type FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND type IN ('table', 'index') AND " +
            kOutsideTheVersionedSchema,
        {}, [&](const ResultRow& row) {
            if (row.text(1) == QLatin1String("table")) {
                tables << row.text(0);
            } else {
                shape.indexes.insert(row.text(0));
            }
            return true;
        });
    EXPECT_TRUE(listed.has_value());
    for (const QString& table : tables) {
        auto& columns = shape.columns[table];
        auto read =
            connection.query("PRAGMA table_info(" + quoted(table).toUtf8() + ')', {}, [&](const ResultRow& row) {
                columns[row.text(1)] =
                    QStringLiteral("%1 notnull=%2 default=%3")
                        .arg(row.text(2), row.text(3), row.isNull(4) ? QStringLiteral("-") : row.text(4));
                return true;
            });
        EXPECT_TRUE(read.has_value());
    }
    return shape;
}

QStringList schemaObjects(SqliteConnection& connection) {
    QStringList objects;
    auto read = connection.query("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master ORDER BY 1",
                                 {}, [&](const ResultRow& row) {
                                     objects << row.text(0);
                                     return true;
                                 });
    EXPECT_TRUE(read.has_value());
    return objects;
}

std::set<std::string> uniqueKeys(SqliteConnection& connection) {
    std::set<std::string> keys;
    for (const auto& [table, columns] : readSchemaShape(connection).columns) {
        QStringList uniqueIndexes;
        auto listed =
            connection.query("PRAGMA index_list(" + quoted(table).toUtf8() + ')', {}, [&](const ResultRow& row) {
                if (row.integer(row.columnIndex(QStringLiteral("unique"))) == 1)
                    uniqueIndexes << row.text(row.columnIndex(QStringLiteral("name")));
                return true;
            });
        EXPECT_TRUE(listed.has_value());
        for (const QString& index : uniqueIndexes) {
            QStringList keyColumns;
            auto read =
                connection.query("PRAGMA index_info(" + quoted(index).toUtf8() + ')', {}, [&](const ResultRow& row) {
                    keyColumns << row.text(row.columnIndex(QStringLiteral("name")));
                    return true;
                });
            EXPECT_TRUE(read.has_value());
            keys.insert(QStringLiteral("%1 (%2)").arg(table, keyColumns.join(QStringLiteral(", "))).toStdString());
        }
    }
    return keys;
}

std::map<std::string, std::vector<std::string>> tableContents(SqliteConnection& connection) {
    std::map<std::string, std::vector<std::string>> contents;
    QStringList tables;
    auto listed =
        connection.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND " +
                             kOutsideTheVersionedSchema,
                         {}, [&](const ResultRow& row) {
                             tables << row.text(0);
                             return true;
                         });
    EXPECT_TRUE(listed.has_value());
    for (const QString& table : tables) {
        std::vector<std::string>& rows = contents[table.toStdString()];
        auto read = connection.query("SELECT * FROM " + quoted(table).toUtf8() + " ORDER BY rowid", {},
                                     [&](const ResultRow& row) {
                                         QStringList cells;
                                         for (int i = 0; i < row.columnCount(); ++i) {
                                             cells << (row.isNull(i) ? QStringLiteral("NULL") : row.text(i));
                                         }
                                         rows.push_back(cells.join(QLatin1Char('|')).toStdString());
                                         return true;
                                     });
        EXPECT_TRUE(read.has_value()) << table.toStdString();
    }
    return contents;
}

}  // namespace vlx::test
