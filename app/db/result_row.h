#pragma once

#include "app/db/sql_value.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace vlx {

class TableDef;

// Column positions of one running query, computed once per query and reused
// for every row it returns.
struct RowLayoutCache {
    QHash<QString, int> columnByName;
    struct Layout {
        const TableDef* table;
        QString prefix;
        std::vector<int> columns;
    };
    std::deque<Layout> layouts;  // stable references while rows of several tables are mapped
};

// One row of a running query. Valid only inside the row callback.
class ResultRow {
public:
    ResultRow(sqlite3_stmt* statement, RowLayoutCache* cache) : statement_(statement), cache_(cache) {}

    int columnCount() const;
    QString columnName(int column) const;
    // Position of a result column by name, or -1.
    int columnIndex(const QString& name) const;
    // A missing column (-1) reads as NULL.
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    SqlValue value(int column) const;

    // The positions of `table`'s columns in this result, looked up under the
    // SQL name or "<prefix>.<SQL name>"; -1 for a column the result lacks.
    const std::vector<int>& layoutFor(const TableDef& table, QStringView prefix) const;

private:
    sqlite3_stmt* statement_;
    RowLayoutCache* cache_;
};

// Reads one column into a record field by the field's kind. A non-nullable
// field fails (returns false) on NULL or a missing column; a nullable one
// becomes null. Booleans read 0 as false and anything else as true; date-times
// read stored seconds as local time.
bool readColumn(const ResultRow& row, int column, qint64& out);
bool readColumn(const ResultRow& row, int column, double& out);
bool readColumn(const ResultRow& row, int column, bool& out);
bool readColumn(const ResultRow& row, int column, QString& out);
bool readColumn(const ResultRow& row, int column, QDateTime& out);
bool readColumn(const ResultRow& row, int column, std::optional<qint64>& out);
bool readColumn(const ResultRow& row, int column, std::optional<double>& out);
bool readColumn(const ResultRow& row, int column, std::optional<bool>& out);
bool readColumn(const ResultRow& row, int column, std::optional<QString>& out);
bool readColumn(const ResultRow& row, int column, std::optional<QDateTime>& out);

}  // namespace vlx
