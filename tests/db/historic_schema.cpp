#include "tests/db/historic_schema.h"

#include "app/db/ladder/schema_ladder.h"
#include "app/db/schema.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vlx::test {

namespace {

// The version at which a table or column first appears (1 when no step adds it).
struct Appearances {
    std::map<QString, int> tables;
    std::map<QString, std::map<QString, int>> columns;

    int tableVersion(const QString& table) const {
        const auto found = tables.find(table);
        return found == tables.end() ? 1 : found->second;
    }
    int columnVersion(const QString& table, const QString& column) const {
        const auto owner = columns.find(table);
        if (owner == columns.end()) return 1;
        const auto found = owner->second.find(column);
        return found == owner->second.end() ? 1 : found->second;
    }
};

Appearances appearances() {
    Appearances seen;
    auto note = [](std::map<QString, int>& into, const QString& key, int version) {
        const auto [place, inserted] = into.emplace(key, version);
        if (!inserted) place->second = std::min(place->second, version);
    };
    for (const LadderStep& step : ladderSteps()) {
        for (const LadderAction& action : step.actions) {
            if (action.kind == LadderAction::Kind::CreateTable)
                note(seen.tables, action.table->sqlName(), step.version);
            if (action.kind == LadderAction::Kind::AddDeclaredColumn ||
                action.kind == LadderAction::Kind::AddSqlColumn) {
                note(seen.columns[action.table->sqlName()], action.column, step.version);
            }
        }
    }
    return seen;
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
    const Appearances seen = appearances();
    for (const TableDef* table : schemaTables()) {
        if (seen.tableVersion(table->sqlName()) > version) continue;
        QStringList columns;
        for (const ColumnDef& column : table->columns()) {
            const QString name = QString::fromLatin1(column.sqlName);
            if (seen.columnVersion(table->sqlName(), name) <= version) columns << name;
        }
        exec(*connection, historicCreateTable(*table, columns, options).toUtf8());
    }
    // The indexes that the file's own steps made, where their columns existed.
    for (const LadderStep& step : ladderSteps()) {
        if (step.version > version) continue;
        for (const LadderAction& action : step.actions) {
            if (action.kind != LadderAction::Kind::CreateIndex) continue;
            QString sql = TableDef::createIndexSql(action.table->sqlName(), action.index);
            (void)connection->execute(sql.toUtf8());
        }
    }
    exec(*connection, "PRAGMA user_version = " + QByteArray::number(version));
}

SchemaShape readSchemaShape(SqliteConnection& connection) {
    SchemaShape shape;
    QStringList tables;
    auto listed = connection.query(
        "SELECT name, type FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND type IN ('table', 'index')", {},
        [&](const ResultRow& row) {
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
        auto listed = connection.query("PRAGMA index_list(" + quoted(table).toUtf8() + ')', {},
                                       [&](const ResultRow& row) {
                                           if (row.integer(row.columnIndex(QStringLiteral("unique"))) == 1)
                                               uniqueIndexes << row.text(row.columnIndex(QStringLiteral("name")));
                                           return true;
                                       });
        EXPECT_TRUE(listed.has_value());
        for (const QString& index : uniqueIndexes) {
            QStringList keyColumns;
            auto read = connection.query("PRAGMA index_info(" + quoted(index).toUtf8() + ')', {},
                                         [&](const ResultRow& row) {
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
    auto listed = connection.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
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
