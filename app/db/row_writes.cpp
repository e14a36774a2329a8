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

bool sameColumns(const ColumnCells& a, const ColumnCells& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].isPresent() != b[i].isPresent()) return false;
    }
    return true;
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

namespace {

// Inserts rows that carry the same columns (the first row's), in list order,
// after checking each, as many to a statement as the parameter limit allows.
DbResult<void> insertRowsTogether(DbSession& session, const TableDef& table,
                                  const std::vector<const ColumnCells*>& rows, InsertMode mode) {
    if (rows.empty()) return {};
    for (const ColumnCells* cells : rows) {
        if (auto problems = checkWrite(table, *cells, true); !problems.empty()) return refused(table, *cells, problems);
    }
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < rows.front()->size(); ++i) {
        if ((*rows.front())[i].isPresent()) present.push_back(i);
    }
    if (present.empty()) {
        for (const ColumnCells* cells : rows) {
            if (auto done = insertRow(session, table, *cells, mode); !done) return tl::make_unexpected(done.error());
        }
        return {};
    }
    QByteArray head = mode == InsertMode::OrReplace  ? QByteArrayLiteral("INSERT OR REPLACE INTO ")
                      : mode == InsertMode::OrIgnore ? QByteArrayLiteral("INSERT OR IGNORE INTO ")
                                                     : QByteArrayLiteral("INSERT INTO ");
    head += quoted(table.sqlName()) + " (";
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (i > 0) head += ", ";
        head += quoted(table.columns()[present[i]].sqlName);
    }
    head += ") VALUES ";
    const QByteArray tuple = '(' + placeholders(static_cast<int>(present.size())) + ')';
    std::vector<TableChange> changes{{table.sqlName(), TableChangeKind::Insert}};
    if (mode == InsertMode::OrReplace) changes.push_back({table.sqlName(), TableChangeKind::Delete});
    const auto insertChunk = [&](const std::vector<const ColumnCells*>& chunk) -> DbResult<void> {
        QByteArray sql = head;
        SqlParams params;
        params.reserve(chunk.size() * present.size());
        for (std::size_t row = 0; row < chunk.size(); ++row) {
            if (row > 0) sql += ", ";
            sql += tuple;
            for (std::size_t column : present) params.push_back((*chunk[row])[column].value);
        }
        auto written = session.write(sql, params, changes);
        if (!written) return tl::make_unexpected(written.error());
        return {};
    };
    return forEachChunk<const ColumnCells*>(rows, chunkSizeFor(static_cast<int>(present.size())), insertChunk);
}

}  // namespace

DbResult<void> saveRowsInCallersTransaction(DbSession& session, const TableDef& table,
                                            const std::vector<ColumnCells>& rows, InsertMode newRows) {
    const int idColumn = table.autoIdColumn();
    // New rows that carry the same columns, one after another, go in one
    // statement each: a statement journals a page it changes once, not once
    // for every row, and on an encrypted file every journalled page is
    // encrypted.
    std::vector<const ColumnCells*> run;
    const auto writeRun = [&]() -> DbResult<void> {
        auto done = insertRowsTogether(session, table, run, newRows);
        run.clear();
        return done;
    };
    for (const ColumnCells& cells : rows) {
        const ColumnCell* idCell = idColumn >= 0 ? &cells.at(static_cast<std::size_t>(idColumn)) : nullptr;
        const bool update = idCell && idCell->state == ColumnCell::State::Value &&
                            std::get_if<qint64>(&idCell->value) && std::get<qint64>(idCell->value) > 0;
        if (!update && (run.empty() || sameColumns(*run.front(), cells))) {
            run.push_back(&cells);
            continue;
        }
        if (auto done = writeRun(); !done) return done;
        if (!update) {
            run.push_back(&cells);
        } else if (auto done = updateRowById(session, table, cells, std::get<qint64>(idCell->value)); !done) {
            return tl::make_unexpected(done.error());
        }
    }
    return writeRun();
}

DbResult<void> saveRowsBatch(DbSession& session, const TableDef& table, const std::vector<ColumnCells>& rows,
                             InsertMode newRows) {
    return session.transaction([&] { return saveRowsInCallersTransaction(session, table, rows, newRows); });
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
