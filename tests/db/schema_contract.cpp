#include "tests/db/schema_contract.h"

#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

namespace vlx::test {

namespace {

// Table, column and index names cannot be bound as parameters, so they go into the SQL as quoted
// identifiers. The name is not escaped and must hold no double quote.
QByteArray quotedBytes(const QString& name) {
    return '"' + name.toUtf8() + '"';
}

struct Column {
    QString name;
    QString type;
    bool notNull = false;
    std::optional<QString> defaultValue;
    // The 1-based place in the primary key, or 0 for a column outside it.
    int primaryKey = 0;
};

std::vector<Column> columnsOf(SqliteConnection& connection, const QString& table) {
    std::vector<Column> columns;
    auto read = connection.query("PRAGMA table_info(" + quotedBytes(table) + ')', {}, [&](const ResultRow& row) {
        // SQLite reports a default as the text of its SQL expression, so a text default keeps its
        // quotes. A null there means that the column has no default.
        columns.push_back({row.text(1), row.text(2), row.integer(3) != 0,
                           row.isNull(4) ? std::nullopt : std::optional(row.text(4)),
                           static_cast<int>(row.integer(5))});
        return true;
    });
    EXPECT_TRUE(read.has_value()) << table.toStdString();
    return columns;
}

// The id that SQLite assigns itself.
bool isRowId(const Column& column) {
    return column.primaryKey && column.type == QLatin1String("INTEGER");
}

// A value each column accepts, so that one row can stand in the table.
SqlValue sampleValue(const Column& column) {
    if (column.type == QLatin1String("TEXT")) return QStringLiteral("x");
    if (column.type == QLatin1String("REAL")) return 1.0;
    return qint64{1};
}

// Writes one row, then tries 2 in every INTEGER column: a column that
// refuses it keeps to 0 and 1.
QStringList zeroOrOneColumns(SqliteConnection& connection, const QString& table, const std::vector<Column>& columns) {
    QStringList names;
    QList<QByteArray> placeholders;
    SqlParams values;
    for (const Column& column : columns) {
        // The row names only the columns that SQLite cannot fill itself; the others take null,
        // their default or the next id.
        if (!column.notNull || column.defaultValue || isRowId(column)) continue;
        names << column.name;
        placeholders << "?";
        values.push_back(sampleValue(column));
    }
    QByteArray insert = "INSERT INTO " + quotedBytes(table);
    if (names.isEmpty()) {
        // SQL does not allow an empty column list, so a table that needs no values takes this
        // form.
        insert += " DEFAULT VALUES";
    } else {
        QList<QByteArray> quotedNames;
        for (const QString& name : names) quotedNames << quotedBytes(name);
        insert += " (" + quotedNames.join(", ") + ") VALUES (" + placeholders.join(", ") + ')';
    }
    // Without a row the updates below would touch nothing, no constraint would be tested, and
    // every column would seem to accept 2.
    exec(connection, insert, values);
    QStringList zeroOrOne;
    for (const Column& column : columns) {
        if (column.type != QLatin1String("INTEGER") || isRowId(column)) continue;
        // Each try has its own savepoint, so a 2 that was accepted does not stay in the row for
        // the next column.
        exec(connection, "SAVEPOINT probe");
        if (!connection.execute("UPDATE " + quotedBytes(table) + " SET " + quotedBytes(column.name) + " = 2")) {
            zeroOrOne << column.name;
        }
        // ROLLBACK TO undoes the update but leaves the savepoint open; RELEASE then removes it.
        // The inserted row is older than the savepoint and stays.
        exec(connection, "ROLLBACK TO probe");
        exec(connection, "RELEASE probe");
    }
    return zeroOrOne;
}

QStringList indexColumns(SqliteConnection& connection, const QString& index) {
    QStringList keys;
    auto read = connection.query("PRAGMA index_xinfo(" + quotedBytes(index) + ')', {}, [&](const ResultRow& row) {
        if (row.integer(5) == 0) return true;  // not a key column (the rowid)
        // Field 3 is the descending flag, so a key on created_at in falling order reads
        // "created_at DESC".
        keys << row.text(2) + (row.integer(3) != 0 ? QStringLiteral(" DESC") : QString());
        return true;
    });
    EXPECT_TRUE(read.has_value()) << index.toStdString();
    return keys;
}

// The condition of a partial index, as the file keeps it.
QString indexCondition(SqliteConnection& connection, const QString& index) {
    auto sql = connection.queryValue("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", {index});
    // A failed query and a missing value both give an empty condition, the same as an index
    // without one.
    if (!sql || !*sql) return {};
    const QString text = std::get<QString>(**sql);
    const qsizetype where = text.indexOf(QStringLiteral(" WHERE "));
    // The 7 skips " WHERE " itself: "... (name) WHERE score IS NULL" gives "score IS NULL".
    return where < 0 ? QString() : text.mid(where + 7);
}

}  // namespace

QStringList describeTable(SqliteConnection& connection, const QString& table) {
    const std::vector<Column> columns = columnsOf(connection, table);
    const QStringList zeroOrOne = zeroOrOneColumns(connection, table, columns);
    // SQLite adds a table's row to sqlite_sequence on its first insert, so this count means
    // something only after the probe above has written one.
    const bool autoIncrement = queryInt(connection, "SELECT COUNT(*) FROM sqlite_sequence WHERE name = ?", {table}) > 0;
    const bool onePrimaryKey =
        std::count_if(columns.begin(), columns.end(), [](const Column& c) { return c.primaryKey > 0; }) == 1;

    QStringList lines;
    for (const Column& column : columns) {
        QString line = column.name + QLatin1Char(' ') + column.type;
        if (column.notNull) line += QStringLiteral(" NOT NULL");
        if (column.defaultValue) line += QStringLiteral(" DEFAULT ") + *column.defaultValue;
        if (column.primaryKey) {
            line += QStringLiteral(" PRIMARY KEY");
            // The position appears only in a key of several columns: "PRIMARY KEY 2" is its second
            // column, while a single key column reads just "PRIMARY KEY".
            if (!onePrimaryKey) line += QLatin1Char(' ') + QString::number(column.primaryKey);
            if (autoIncrement) line += QStringLiteral(" AUTOINCREMENT");
        }
        if (zeroOrOne.contains(column.name)) line += QStringLiteral(" CHECK IN (0, 1)");
        lines << line;
    }

    struct Index {
        QString name;
        bool unique;
        QString origin;
    };
    std::vector<Index> indexes;
    auto listed = connection.query("PRAGMA index_list(" + quotedBytes(table) + ')', {}, [&](const ResultRow& row) {
        indexes.push_back({row.text(1), row.integer(2) != 0, row.text(3)});
        return true;
    });
    EXPECT_TRUE(listed.has_value()) << table.toStdString();
    // Keys and indexes have no order of their own: each group is sorted.
    QStringList uniqueKeys;
    QStringList ownIndexes;
    for (const Index& index : indexes) {
        const QString keyColumns = indexColumns(connection, index.name).join(QStringLiteral(", "));
        if (index.origin == QLatin1String("u")) uniqueKeys << QStringLiteral("UNIQUE (%1)").arg(keyColumns);
        // Origin "c" is an index from CREATE INDEX and "u" one from a UNIQUE constraint. An index
        // that serves the primary key has origin "pk" and gets no line, as the column lines
        // already show the key.
        if (index.origin != QLatin1String("c")) continue;
        QString line = (index.unique ? QStringLiteral("UNIQUE INDEX ") : QStringLiteral("INDEX ")) + index.name +
                       QStringLiteral(" (") + keyColumns + QLatin1Char(')');
        if (const QString condition = indexCondition(connection, index.name); !condition.isEmpty()) {
            line += QStringLiteral(" WHERE ") + condition;
        }
        ownIndexes << line;
    }
    QStringList foreignKeys;
    auto keys = connection.query("PRAGMA foreign_key_list(" + quotedBytes(table) + ')', {}, [&](const ResultRow& row) {
        // SQLite returns one row per column of a foreign key, so a key over two columns would give
        // two lines.
        foreignKeys << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3) ON DELETE %4")
                           .arg(row.text(3), row.text(2), row.text(4), row.text(6));
        return true;
    });
    EXPECT_TRUE(keys.has_value()) << table.toStdString();
    // The groups keep this order, and sorting compares whole lines, so plain "INDEX ..." lines
    // come before "UNIQUE INDEX ..." ones.
    for (QStringList* group : {&uniqueKeys, &foreignKeys, &ownIndexes}) {
        group->sort();
        lines += *group;
    }
    return lines;
}

}  // namespace vlx::test
