#include "app/db/row_writes.h"

namespace vlx {

namespace {

QByteArray quoted(const char* identifier) {
    return '"' + QByteArray(identifier) + '"';
}
QByteArray quoted(const QString& identifier) {
    return '"' + identifier.toUtf8() + '"';
}

tl::unexpected<DbError> refused(const TableDef& table, const ColumnCells& cells,
                                const std::vector<WriteProblem>& problems) {
    return dbFailure(DbError::Kind::RefusedWrite, refusalMessage(table, cells, problems));
}

// The unique keys an ignored insert can have collided with: the table-level
// unique keys and the columns declared UNIQUE themselves.
std::vector<std::vector<int>> conflictKeys(const TableDef& table) {
    std::vector<std::vector<int>> keys;
    for (const QStringList& key : table.uniqueKeys()) {
        std::vector<int> columns;
        for (const QString& name : key) columns.push_back(table.columnIndex(name));
        keys.push_back(std::move(columns));
    }
    const auto& columns = table.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const char* constraint = columns[i].extra.constraintText;
        if (constraint && QByteArray(constraint).contains("UNIQUE")) keys.push_back({static_cast<int>(i)});
    }
    return keys;
}

// The id of the stored row that holds the same unique key values as `cells`.
DbResult<qint64> storedRowWithSameKey(DbSession& session, const TableDef& table, const ColumnCells& cells) {
    if (table.autoIdColumn() < 0) return 0;
    const QByteArray idColumn = quoted(table.columns()[static_cast<std::size_t>(table.autoIdColumn())].sqlName);
    for (const std::vector<int>& key : conflictKeys(table)) {
        QList<QByteArray> conditions;
        SqlParams params;
        bool complete = true;
        for (int column : key) {
            if (column < 0 || cells[static_cast<std::size_t>(column)].state != ColumnCell::State::Value) {
                complete = false;  // a NULL never collides
                break;
            }
            conditions << quoted(table.columns()[static_cast<std::size_t>(column)].sqlName) + " = ?";
            params.push_back(cells[static_cast<std::size_t>(column)].value);
        }
        if (!complete) continue;
        auto found = session.queryValue("SELECT " + idColumn + " FROM " + quoted(table.sqlName()) + " WHERE " +
                                            conditions.join(" AND ") + " LIMIT 1",
                                        params);
        if (!found) return tl::make_unexpected(found.error());
        if (*found && std::holds_alternative<qint64>(**found)) return std::get<qint64>(**found);
    }
    return 0;
}

}  // namespace

int chunkSizeFor(int parametersPerItem, int fixedParameters, int preferred) {
    const int fitting = (kMaxSqlParameters - fixedParameters) / std::max(1, parametersPerItem);
    return std::max(1, std::min(preferred, fitting));
}

QByteArray placeholders(int count) {
    QByteArray text;
    text.reserve(count * 3);
    for (int i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
    return text;
}

DbResult<InsertOutcome> insertRow(DbSession& session, const TableDef& table, const ColumnCells& cells,
                                  InsertMode mode) {
    if (auto problems = checkWrite(table, cells, true); !problems.empty()) return refused(table, cells, problems);
    QByteArray sql = mode == InsertMode::OrReplace  ? QByteArrayLiteral("INSERT OR REPLACE INTO ")
                     : mode == InsertMode::OrIgnore ? QByteArrayLiteral("INSERT OR IGNORE INTO ")
                                                    : QByteArrayLiteral("INSERT INTO ");
    sql += quoted(table.sqlName());
    QList<QByteArray> names;
    SqlParams params;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].isPresent()) continue;
        names << quoted(table.columns()[i].sqlName);
        params.push_back(cells[i].value);
    }
    if (names.isEmpty()) {
        sql += " DEFAULT VALUES";
    } else {
        sql += " (" + names.join(", ") + ") VALUES (" + placeholders(static_cast<int>(names.size())) + ')';
    }
    std::vector<TableChange> changes{{table.sqlName(), TableChangeKind::Insert}};
    if (mode == InsertMode::OrReplace) changes.push_back({table.sqlName(), TableChangeKind::Delete});
    auto changed = session.write(sql, params, changes);
    if (!changed) return tl::make_unexpected(changed.error());
    if (*changed == 0) return InsertOutcome{false, 0};
    return InsertOutcome{true, session.lastInsertRowId()};
}

DbResult<int> updateRows(DbSession& session, const TableDef& table, const ColumnCells& cells, const QByteArray& where,
                         const SqlParams& whereParams) {
    if (auto problems = checkWrite(table, cells, false); !problems.empty()) return refused(table, cells, problems);
    QList<QByteArray> assignments;
    SqlParams params;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].isPresent()) continue;
        assignments << quoted(table.columns()[i].sqlName) + " = ?";
        params.push_back(cells[i].value);
    }
    if (assignments.isEmpty()) return 0;
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    return session.write("UPDATE " + quoted(table.sqlName()) + " SET " + assignments.join(", ") + " WHERE " + where,
                         params, {{table.sqlName(), TableChangeKind::Update}});
}

DbResult<int> updateRowById(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64 id) {
    const auto& idColumn = table.columns().at(static_cast<std::size_t>(table.autoIdColumn()));
    return updateRows(session, table, cells, quoted(idColumn.sqlName) + " = ?", {id});
}

DbResult<SaveOutcome> saveRow(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64& id) {
    if (id > 0) {
        auto changed = updateRowById(session, table, cells, id);
        if (!changed) return tl::make_unexpected(changed.error());
        return SaveOutcome{id, *changed > 0 ? SaveOutcome::Kind::Updated : SaveOutcome::Kind::Missing};
    }
    auto inserted = insertRow(session, table, cells, table.insertMode());
    if (!inserted) return tl::make_unexpected(inserted.error());
    if (inserted->inserted) {
        id = inserted->rowId;
        return SaveOutcome{id, SaveOutcome::Kind::Inserted};
    }
    auto stored = storedRowWithSameKey(session, table, cells);
    if (!stored) return tl::make_unexpected(stored.error());
    id = *stored;
    return SaveOutcome{id, SaveOutcome::Kind::Ignored};
}

DbResult<void> saveRowsBatch(DbSession& session, const TableDef& table, const std::vector<ColumnCells>& rows,
                             InsertMode newRows) {
    const int idColumn = table.autoIdColumn();
    return session.transaction([&]() -> DbResult<void> {
        for (const ColumnCells& cells : rows) {
            const ColumnCell* idCell = idColumn >= 0 ? &cells.at(static_cast<std::size_t>(idColumn)) : nullptr;
            const bool update = idCell && idCell->state == ColumnCell::State::Value &&
                                std::get_if<qint64>(&idCell->value) && std::get<qint64>(idCell->value) > 0;
            if (update) {
                if (auto done = updateRowById(session, table, cells, std::get<qint64>(idCell->value)); !done) {
                    return tl::make_unexpected(done.error());
                }
            } else if (auto done = insertRow(session, table, cells, newRows); !done) {
                return tl::make_unexpected(done.error());
            }
        }
        return {};
    });
}

DbResult<int> deleteRowsByIds(DbSession& session, const TableDef& table, const std::vector<qint64>& ids) {
    const QByteArray idColumn = quoted(table.columns().at(static_cast<std::size_t>(table.autoIdColumn())).sqlName);
    int deleted = 0;
    auto done = forEachChunk<qint64>(ids, chunkSizeFor(1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        SqlParams params(chunk.begin(), chunk.end());
        auto changed = session.write("DELETE FROM " + quoted(table.sqlName()) + " WHERE " + idColumn + " IN (" +
                                         placeholders(static_cast<int>(chunk.size())) + ')',
                                     params, {{table.sqlName(), TableChangeKind::Delete}});
        if (!changed) return tl::make_unexpected(changed.error());
        deleted += *changed;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return deleted;
}

QByteArray keysetPageSql(const TableDef& table, const QByteArray& condition) {
    const QByteArray idColumn = quoted(table.columns().at(static_cast<std::size_t>(table.autoIdColumn())).sqlName);
    QByteArray sql = "SELECT * FROM " + quoted(table.sqlName()) + " WHERE " + idColumn + " > ?";
    if (!condition.isEmpty()) sql += " AND (" + condition + ')';
    return sql + " ORDER BY " + idColumn + " LIMIT ?";
}

SqlParams keysetPageParams(qint64 afterId, int pageSize, const SqlParams& conditionParams) {
    SqlParams params{afterId};
    params.insert(params.end(), conditionParams.begin(), conditionParams.end());
    params.push_back(qint64{pageSize});
    return params;
}

}  // namespace vlx
