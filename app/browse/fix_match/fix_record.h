#pragma once

#include "app/db/db_error.h"
#include "app/db/sql_value.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <type_traits>
#include <vector>

namespace vlx {

class DbSession;

// The details documents of the fix change types (described in
// fix_match_service.h) and the statements that write and take back their
// column changes. Shared by the fixes and their undo.

using FixJson = nlohmann::ordered_json;

nlohmann::ordered_json jsonOfSqlValue(const SqlValue& value);

// A row field as its JSON value, null when absent.
template <class T>
nlohmann::ordered_json jsonOfField(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return *value;
}

// The tables the fixes write.
inline const QString kEpisodesTable = QStringLiteral("library_episodes");
inline const QString kMoviesTable = QStringLiteral("library_movies");

// One set of values a fix wrote to the rows (`ids`) that held the same
// earlier values (`before`, the same columns as `wrote`).
struct ColumnChangeGroup {
    QString table;
    FixJson wrote;
    FixJson before;
    std::vector<qint64> ids;
};

// The rows a fix changes, grouped by their earlier values, in the order read.
class ColumnChanges {
public:
    // Notes a row; a row that already holds every value of `wrote` is left out.
    void add(const QString& table, qint64 id, const FixJson& before, const FixJson& wrote);
    bool empty() const { return groups_.empty(); }
    int rowCount() const;
    const std::vector<ColumnChangeGroup>& groups() const { return groups_; }
    // {"schemaVersion": 1, "fix": fix, "groups": [...]}
    QString details(const QString& fix) const;

private:
    std::vector<ColumnChangeGroup> groups_;
};

// The groups of a column-change details text; none when it cannot be trusted.
std::optional<std::vector<ColumnChangeGroup>> parseColumnChanges(const QString& details);

// The current values of `columns` of the rows with these ids (chunked within
// SQLite's parameter limit), each as {column: value}, in id order.
DbResult<std::vector<std::pair<qint64, FixJson>>> readRowColumns(DbSession& session, const QString& table,
                                                                 const QStringList& columns,
                                                                 const std::vector<qint64>& ids);

// Writes every group's `wrote` values; yields the rows changed.
DbResult<int> writeColumnChanges(DbSession& session, const ColumnChanges& changes);

// Puts a group's `before` values back on those of its rows that still hold
// every `wrote` value; yields the rows put back.
DbResult<int> restoreColumnGroup(DbSession& session, const ColumnChangeGroup& group);

// Rows that left one table (`removed`, every column) and the rows made for
// them in another (`added`: the id and the columns the fix wrote).
struct RowMoves {
    QString removedTable;
    std::vector<FixJson> removed;
    QString addedTable;
    std::vector<FixJson> added;

    // {"schemaVersion": 1, "removed": {"table", "rows"}, "added": {"table", "rows"}}
    QString details() const;
};
std::optional<RowMoves> parseRowMoves(const QString& details);

// Every column of the rows with these ids, as {column: value}, in id order.
DbResult<std::vector<FixJson>> readWholeRows(DbSession& session, const QString& table, const std::vector<qint64>& ids);

// Whether the row `added` names still holds every value it lists.
DbResult<bool> rowStillAsWritten(DbSession& session, const QString& table, const FixJson& added);

}  // namespace vlx
