/*
 * Turns the current row of an SQLite statement into Qt values and record fields. Names are
 * translated to positions through the cache that the rows of one query share, and reading then
 * works on positions alone. The readColumn overloads test for NULL first and then call the
 * accessor of their type, and those for optional fields share one template. The row owns neither
 * the statement nor the cache, so both must outlive it.
 */
#include "app/db/result_row.h"

#include "app/db/table_def.h"

#include <sqlcipher/sqlite3.h>

namespace vlx {

int ResultRow::columnCount() const {
    return sqlite3_column_count(statement_);
}

QString ResultRow::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

int ResultRow::columnIndex(const QString& name) const {
    // The map is filled on the first lookup. If two result columns have the same name, the later
    // position replaces the earlier one, so joined tables need distinct names or prefixes.
    if (cache_->columnByName.isEmpty()) {
        const int count = columnCount();
        for (int i = 0; i < count; ++i) cache_->columnByName.insert(columnName(i), i);
    }
    return cache_->columnByName.value(name, -1);
}

bool ResultRow::isNull(int column) const {
    return column < 0 || sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// The position is used as given, here and in real() and text(), so a caller must rule out -1
// first, as the readColumn overloads do through isNull().
qint64 ResultRow::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double ResultRow::real(int column) const {
    return sqlite3_column_double(statement_, column);
}

QString ResultRow::text(int column) const {
    // The text is fetched before its byte count because fetching it may convert the value to
    // UTF-8, and the count must be that of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

SqlValue ResultRow::value(int column) const {
    if (column < 0) return {};
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return integer(column);
        case SQLITE_FLOAT:
            return real(column);
        case SQLITE_NULL:
            return {};
        default:
            // Blobs land here too and are decoded as UTF-8 text.
            return text(column);
    }
}

const std::vector<int>& ResultRow::layoutFor(const TableDef& table, QStringView prefix) const {
    for (const RowLayoutCache::Layout& layout : cache_->layouts) {
        // Tables are compared by address, so a table must be passed as the same TableDef object
        // for each row, or its layout is computed again.
        if (layout.table == &table && layout.prefix == prefix) return layout.columns;
    }
    std::vector<int> columns;
    columns.reserve(table.columns().size());
    // With the prefix "m" a column "id" is looked up as "m.id"; without a prefix it is looked up
    // as "id".
    const QString qualifier = prefix.isEmpty() ? QString() : prefix.toString() + QLatin1Char('.');
    for (const ColumnDef& column : table.columns()) {
        columns.push_back(columnIndex(qualifier + QLatin1String(column.sqlName)));
    }
    cache_->layouts.push_back({&table, prefix.toString(), std::move(columns)});
    // The reference stays valid when further layouts are appended, because a deque does not move
    // its elements on push_back.
    return cache_->layouts.back().columns;
}

bool readColumn(const ResultRow& row, int column, qint64& out) {
    if (row.isNull(column)) return false;
    out = row.integer(column);
    return true;
}

bool readColumn(const ResultRow& row, int column, double& out) {
    if (row.isNull(column)) return false;
    out = row.real(column);
    return true;
}

bool readColumn(const ResultRow& row, int column, bool& out) {
    if (row.isNull(column)) return false;
    out = row.integer(column) != 0;
    return true;
}

bool readColumn(const ResultRow& row, int column, QString& out) {
    if (row.isNull(column)) return false;
    out = row.text(column);
    return true;
}

bool readColumn(const ResultRow& row, int column, QDateTime& out) {
    if (row.isNull(column)) return false;
    out = dateTimeFromStored(row.integer(column));
    return true;
}

template <class T>
static bool readNullable(const ResultRow& row, int column, std::optional<T>& out) {
    T value{};
    if (readColumn(row, column, value)) {
        out = std::move(value);
    } else {
        out.reset();
    }
    return true;
}

bool readColumn(const ResultRow& row, int column, std::optional<qint64>& out) {
    return readNullable(row, column, out);
}
bool readColumn(const ResultRow& row, int column, std::optional<double>& out) {
    return readNullable(row, column, out);
}
bool readColumn(const ResultRow& row, int column, std::optional<bool>& out) {
    return readNullable(row, column, out);
}
bool readColumn(const ResultRow& row, int column, std::optional<QString>& out) {
    return readNullable(row, column, out);
}
bool readColumn(const ResultRow& row, int column, std::optional<QDateTime>& out) {
    return readNullable(row, column, out);
}

}  // namespace vlx
