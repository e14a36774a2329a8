/*
 * Builds and runs parameterised inserts, updates and deletes for the table that a TableDef
 * describes. Single rows go from cells through checkWrite into one statement. Lists of new rows
 * are first checked and bound as EncodedNewRow, then split into runs of neighbours with the same
 * columns, and each run is written by multi-row inserts that stay within the parameter limit.
 * Names are quoted into the SQL text and values are bound, so the order of the values must match
 * the order of the names. List inserts can stop with some rows already written, so they rely on a
 * transaction around them.
 */
#include "app/db/row_writes.h"

#include <sqlcipher/sqlite3.h>

#include <optional>

namespace vlx {

namespace {

QByteArray quoted(const char* identifier) {
    return '"' + QByteArray(identifier) + '"';
}
QByteArray quoted(const QString& identifier) {
    return '"' + identifier.toUtf8() + '"';
}

// "INSERT [OR ...] INTO "table"" for the mode.
QByteArray insertHead(const TableDef& table, InsertMode mode) {
    const QByteArray head = mode == InsertMode::OrReplace  ? QByteArrayLiteral("INSERT OR REPLACE INTO ")
                            : mode == InsertMode::OrIgnore ? QByteArrayLiteral("INSERT OR IGNORE INTO ")
                                                           : QByteArrayLiteral("INSERT INTO ");
    return head + quoted(table.sqlName());
}

tl::unexpected<DbError> refused(const TableDef& table, const ColumnCells& cells,
                                const std::vector<WriteProblem>& problems) {
    return dbFailure(DbError::Kind::RefusedWrite, refusalMessage(table, cells, problems));
}

// The unique keys an ignored insert can have collided with: the table-level
// unique keys and the columns declared UNIQUE themselves.
std::vector<std::vector<int>> conflictKeys(const TableDef& table) {
    // Each key is a list of column positions. A key over two columns gives one list of two, and a
    // column declared UNIQUE by itself gives a list of one.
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
    // Without an id column there is no id to report, and 0 stands for "none".
    if (table.autoIdColumn() < 0) return 0;
    const QByteArray idColumn = quoted(table.columns()[static_cast<std::size_t>(table.autoIdColumn())].sqlName);
    // The keys are tried one by one, and the first that finds a stored row decides. A key with a
    // cell that holds no value is passed over.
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
        // A query without a row leaves the optional empty, and the search goes on with the next
        // key.
        if (*found && std::holds_alternative<qint64>(**found)) return std::get<qint64>(**found);
    }
    return 0;
}

}  // namespace

int chunkSizeFor(int parametersPerItem, int fixedParameters, int preferred) {
    // With 12 parameters per item and none fixed, 999 / 12 gives 83 items. With one parameter 999
    // would fit, and the preferred 500 wins.
    const int fitting = (kMaxSqlParameters - fixedParameters) / std::max(1, parametersPerItem);
    // At least 1, even if a single item passes the limit, because forEachChunk advances by this
    // number and would never end with 0.
    return std::max(1, std::min(preferred, fitting));
}

QByteArray placeholders(int count) {
    QByteArray text;
    // Three bytes per placeholder is enough: "?, ?, ?" takes 7 of the 9 reserved.
    text.reserve(count * 3);
    for (int i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
    return text;
}

DbResult<InsertOutcome> insertRow(DbSession& session, const TableDef& table, const ColumnCells& cells,
                                  InsertMode mode) {
    if (auto problems = checkWrite(table, cells, true); !problems.empty()) return refused(table, cells, problems);
    QByteArray sql = insertHead(table, mode);
    QList<QByteArray> names;
    SqlParams params;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A cell that is not present is left out of the column list, so the column gets its
        // default from the schema. A NULL cell is different: it is named and stores NULL.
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
    // A replacing insert removes the stored rows it collides with, so a deletion is reported as
    // well.
    if (mode == InsertMode::OrReplace) changes.push_back({table.sqlName(), TableChangeKind::Delete});
    auto changed = session.write(sql, params, changes);
    if (!changed) return tl::make_unexpected(changed.error());
    // No changed row means that the insert was ignored. The connection would still report the id
    // of some earlier insert, so that id must not be read here.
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
    // An UPDATE with an empty SET list is not valid SQL, so nothing is run.
    if (assignments.isEmpty()) return 0;
    // SQLite numbers the placeholders from left to right, so the values of SET come first and
    // those of WHERE after them. Two cells and an id condition bind as first cell, second cell,
    // id.
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    return session.write("UPDATE " + quoted(table.sqlName()) + " SET " + assignments.join(", ") + " WHERE " + where,
                         params, {{table.sqlName(), TableChangeKind::Update}});
}

DbResult<int> updateRowById(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64 id) {
    // The table must have an id column; at() does not accept the position that -1 turns into.
    const auto& idColumn = table.columns().at(static_cast<std::size_t>(table.autoIdColumn()));
    return updateRows(session, table, cells, quoted(idColumn.sqlName) + " = ?", {id});
}

DbResult<SaveOutcome> saveRow(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64& id) {
    if (id > 0) {
        auto changed = updateRowById(session, table, cells, id);
        if (!changed) return tl::make_unexpected(changed.error());
        return SaveOutcome{id, *changed > 0 ? SaveOutcome::Kind::Updated : SaveOutcome::Kind::Missing};
    }
    // Rows without a positive id use the table's own insert mode, so whether a key collision
    // fails, replaces or is ignored depends on the table.
    auto inserted = insertRow(session, table, cells, table.insertMode());
    if (!inserted) return tl::make_unexpected(inserted.error());
    if (inserted->inserted) {
        id = inserted->rowId;
        return SaveOutcome{id, SaveOutcome::Kind::Inserted};
    }
    auto stored = storedRowWithSameKey(session, table, cells);
    if (!stored) return tl::make_unexpected(stored.error());
    // The caller's id is overwritten even when no stored row was found, and is then 0.
    id = *stored;
    return SaveOutcome{id, SaveOutcome::Kind::Ignored};
}

EncodedNewRow::Builder::Builder(const TableDef& table) : table_(table), values_(kMostColumns) {}

// Takes the next position, checks the cell and records whether it is present. The callers append a
// value only when this yields true, which keeps the present bits and the bound values in step.
bool EncodedNewRow::Builder::next(ColumnCell::State state, std::optional<qsizetype> textLength) {
    const std::size_t column = column_++;
    // The bitset has no place for a further column, so the row is refused before present_ is
    // touched.
    if (column >= static_cast<std::size_t>(kMostColumns)) {
        refused_ = true;
        return false;
    }
    // A cell past the table's columns has nothing to be checked against.
    if (column < table_.columns().size() && table_.checkedOnInsert(column) &&
        cellProblem(table_.columns()[column], state, textLength, true)) {
        // The refusal is only noted here and takes effect in finish(), so a caller can go on
        // giving cells without testing each one.
        refused_ = true;
    }
    if (state == ColumnCell::State::Absent) return false;
    // Cells given as value, absent, NULL set bits 0 and 2 and append two bound values, so the
    // second bound value belongs to column 2.
    present_.set(column);
    return true;
}

void EncodedNewRow::Builder::null() {
    if (next(ColumnCell::State::Null, std::nullopt)) values_.addNull();
}

void EncodedNewRow::Builder::value(qint64 value) {
    if (next(ColumnCell::State::Value, std::nullopt)) values_.addInteger(value);
}

void EncodedNewRow::Builder::value(double value) {
    if (next(ColumnCell::State::Value, std::nullopt)) values_.addReal(value);
}

void EncodedNewRow::Builder::value(QStringView text) {
    if (next(ColumnCell::State::Value, text.size())) values_.addText(text);
}

void EncodedNewRow::Builder::value(const SqlValue& value) {
    const auto* text = std::get_if<QString>(&value);
    // Only text has a length to check; other kinds pass none.
    if (next(ColumnCell::State::Value, text ? std::optional<qsizetype>(text->size()) : std::nullopt)) {
        values_.add(value);
    }
}

// Columns that were not given go through the same check as absent cells, so a table's rule about a
// missing value applies to them too. The writer is finished only for a row that was not refused.
std::optional<EncodedNewRow> EncodedNewRow::Builder::finish() {
    // The columns not given are absent.
    while (column_ < table_.columns().size()) absent();
    if (refused_) return std::nullopt;
    EncodedNewRow row;
    row.present_ = present_;
    row.values_ = values_.finish();
    return row;
}

DbResult<EncodedNewRow> EncodedNewRow::encode(const TableDef& table, const ColumnCells& cells) {
    // Tested before building, so that too many columns are reported as such. The builder would
    // only refuse the row, and the cells themselves might show no problem to name.
    if (cells.size() > static_cast<std::size_t>(kMostColumns)) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("%1 has more columns than a new row can hold").arg(table.sqlName()));
    }
    Builder builder(table);
    for (const ColumnCell& cell : cells) {
        switch (cell.state) {
            case ColumnCell::State::Absent:
                builder.absent();
                break;
            case ColumnCell::State::Null:
                builder.null();
                break;
            case ColumnCell::State::Value:
                builder.value(cell.value);
                break;
        }
    }
    if (auto row = builder.finish()) return std::move(*row);
    // The builder remembers only that something was wrong, so the checks run again over all cells
    // to collect the problems for the message.
    return refused(table, cells, checkWrite(table, cells, true));
}

namespace {

// Inserts rows[start, end), which carry the same columns, in list order, as
// many to a statement as the parameter limit allows; with `firstId` the row at
// index i of `rows` gets the id firstId + i.
DbResult<void> insertSameColumns(DbSession& session, const TableDef& table, const std::vector<EncodedNewRow>& rows,
                                 std::size_t start, std::size_t end, InsertMode mode, std::optional<qint64> firstId) {
    std::vector<TableChange> changes{{table.sqlName(), TableChangeKind::Insert}};
    if (mode == InsertMode::OrReplace) changes.push_back({table.sqlName(), TableChangeKind::Delete});
    // A statement that may undo its earlier rows copies every page it
    // changes to a statement journal first, and on an encrypted file each
    // copy is encrypted. Rows with given ids stop at a failure instead (their
    // caller rolls the whole transaction back). So does a replacing insert
    // until its first row that meets a stored or earlier row of the same key:
    // it may undo rows because a column that cannot be null may lack a
    // value, and the rows before that one are what it would have written.
    const bool replacing = mode == InsertMode::OrReplace && !firstId;
    // OR FAIL keeps the rows that the statement wrote before the failing one, and the replacing
    // fallback below continues after them. With given ids the mode does not enter the statement
    // text.
    QByteArray head = firstId || replacing ? QByteArrayLiteral("INSERT OR FAIL INTO ") + quoted(table.sqlName())
                                           : insertHead(table, mode);
    // The number of parameters one row binds, with one more for a given id.
    const std::size_t columnCount = rows[start].columnCount() + (firstId ? 1 : 0);
    // Rows without any column have no VALUES tuple to repeat, so each takes a statement of its
    // own. Rows with given ids never come here, since their count is at least 1.
    if (columnCount == 0) {
        head = insertHead(table, mode) + " DEFAULT VALUES";
        for (std::size_t row = start; row < end; ++row) {
            if (auto done = session.write(head, {}, changes); !done) return tl::make_unexpected(done.error());
        }
        return {};
    }
    QByteArray columns = " (";
    bool first = true;
    const auto addColumn = [&](std::size_t column) {
        if (!first) columns += ", ";
        columns += quoted(table.columns()[column].sqlName);
        first = false;
    };
    // The id column is named first, so the loop below must also put the id before the row's own
    // values.
    if (firstId) addColumn(static_cast<std::size_t>(table.autoIdColumn()));
    // Columns are named in table order, the order in which the builder appended the values. The
    // first row speaks for the whole run because all its rows have the same columns.
    for (std::size_t i = 0; i < table.columns().size(); ++i) {
        if (rows[start].hasColumn(i)) addColumn(i);
    }
    columns += ") VALUES ";
    const QByteArray tuple = '(' + placeholders(static_cast<int>(columnCount)) + ')';
    const auto statementFor = [&](const QByteArray& statementHead, std::size_t count) {
        QByteArray sql = statementHead + columns;
        // The 2 covers the ", " between tuples.
        sql.reserve(sql.size() + static_cast<qsizetype>(count) * (tuple.size() + 2));
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) sql += ", ";
            sql += tuple;
        }
        return sql;
    };
    // A run of 200 rows with 12 columns is written as 83, 83 and 34 rows. The first two statements
    // share one text, and the last gets its own.
    const auto chunk = static_cast<std::size_t>(chunkSizeFor(static_cast<int>(columnCount)));
    // Every chunk but a shorter last one has the same text.
    const std::size_t fullLength = std::min(chunk, end - start);
    const QByteArray fullChunk = statementFor(head, fullLength);
    std::vector<const BoundValues*> parts;
    std::vector<BoundValues> ids;
    for (std::size_t from = start; from < end; from += chunk) {
        const std::size_t to = std::min(end, from + chunk);
        parts.clear();
        ids.clear();
        // Reserved first: `parts` points into it.
        ids.reserve(to - from);
        for (std::size_t row = from; row < to; ++row) {
            if (firstId) {
                // The index counts from the start of the whole list, not of this run, so ids go on
                // across runs: with firstId 40 the row at index 3 gets 43.
                ids.emplace_back(SqlParams{*firstId + static_cast<qint64>(row)});
                parts.push_back(&ids.back());
            }
            parts.push_back(&rows[row].values());
        }
        const QByteArray sql = to - from == fullLength ? fullChunk : statementFor(head, to - from);
        auto written = session.writeBound(sql, parts, changes);
        if (written) continue;
        // Only a constraint failure of a replacing insert can be answered by replacing. Other
        // errors, and failures of rows with given ids, go back to the caller.
        if (!replacing || written.error().sqliteCode != SQLITE_CONSTRAINT) return tl::make_unexpected(written.error());
        // The rows from the one that failed replace their stored twins.
        const auto kept = static_cast<std::size_t>(session.changes());
        // With no row left there is nothing to retry, and a statement without tuples would not be
        // valid, so the first error stands.
        if (kept >= parts.size()) return tl::make_unexpected(written.error());
        const std::span<const BoundValues* const> rest = std::span(parts).subspan(kept);
        // This head carries OR REPLACE. The rest is never longer than the chunk, so it fits the
        // parameter limit too.
        if (auto replaced = session.writeBound(statementFor(insertHead(table, mode), rest.size()), rest, changes);
            !replaced) {
            return tl::make_unexpected(replaced.error());
        }
    }
    return {};
}

DbResult<void> insertRuns(DbSession& session, const TableDef& table, const std::vector<EncodedNewRow>& rows,
                          InsertMode mode, std::optional<qint64> firstId) {
    // Rows that carry the same columns, one after another, go in one
    // statement each: a statement journals a page it changes once, not once
    // for every row, and on an encrypted file every journalled page is
    // encrypted.
    for (std::size_t start = 0; start < rows.size();) {
        // Only neighbours are joined, which keeps the list order. Rows with the column sets A, A,
        // B, A make three runs, not two.
        std::size_t end = start + 1;
        while (end < rows.size() && rows[end].sameColumns(rows[start])) ++end;
        if (auto done = insertSameColumns(session, table, rows, start, end, mode, firstId); !done) return done;
        start = end;
    }
    return {};
}

}  // namespace

DbResult<void> insertEncodedRows(DbSession& session, const TableDef& table, const std::vector<EncodedNewRow>& rows,
                                 InsertMode mode) {
    return insertRuns(session, table, rows, mode, std::nullopt);
}

DbResult<void> insertEncodedRowsWithIds(DbSession& session, const TableDef& table,
                                        const std::vector<EncodedNewRow>& rows, qint64 firstId) {
    const int idColumn = table.autoIdColumn();
    if (idColumn < 0) {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("%1 has no id column").arg(table.sqlName()));
    }
    // All rows are checked before the first is written. An id of a row's own would name the id
    // column twice in the insert.
    for (const EncodedNewRow& row : rows) {
        if (row.hasColumn(static_cast<std::size_t>(idColumn))) {
            return dbFailure(DbError::Kind::Failed,
                             QStringLiteral("A new row of %1 brought an id of its own").arg(table.sqlName()));
        }
    }
    return insertRuns(session, table, rows, InsertMode::Plain, firstId);
}

DbResult<qint64> nextAutoId(DbSession& session, const TableDef& table) {
    if (table.autoIdColumn() < 0) {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("%1 has no id column").arg(table.sqlName()));
    }
    // The larger of the highest stored id and the remembered one counts, and ifnull turns a
    // missing one into 0. Stored ids up to 7 with a remembered 9 give 10; a table that never had a
    // row gives 1.
    const QByteArray idColumn = quoted(table.columns().at(static_cast<std::size_t>(table.autoIdColumn())).sqlName);
    // AUTOINCREMENT never hands out an id again, even after its row was
    // deleted: sqlite_sequence remembers the highest one.
    auto next = session.queryValue("SELECT max(ifnull((SELECT max(" + idColumn + ") FROM " + quoted(table.sqlName()) +
                                       "), 0), ifnull((SELECT seq FROM sqlite_sequence WHERE name = ?), 0)) + 1",
                                   {table.sqlName()});
    if (!next) return tl::make_unexpected(next.error());
    // The value must be there and be an integer before it is taken out of the variant.
    if (!*next || !std::holds_alternative<qint64>(**next)) {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("No next id of %1").arg(table.sqlName()));
    }
    return std::get<qint64>(**next);
}

DbResult<void> saveRowsInCallersTransaction(DbSession& session, const TableDef& table,
                                            const std::vector<ColumnCells>& rows, InsertMode newRows) {
    const int idColumn = table.autoIdColumn();
    std::vector<EncodedNewRow> run;
    // Writes the collected new rows and empties the list, so that it can be filled again after an
    // update.
    const auto writeRun = [&]() -> DbResult<void> {
        auto done = insertEncodedRows(session, table, run, newRows);
        run.clear();
        return done;
    };
    for (const ColumnCells& cells : rows) {
        // In a table without an id column there is no cell to look at, and every row is inserted.
        const ColumnCell* idCell = idColumn >= 0 ? &cells.at(static_cast<std::size_t>(idColumn)) : nullptr;
        const bool update = idCell && idCell->state == ColumnCell::State::Value &&
                            std::get_if<qint64>(&idCell->value) && std::get<qint64>(idCell->value) > 0;
        if (!update) {
            // New rows are only encoded and collected here. If one is refused, the rows collected
            // since the last update are not written, but earlier writes stay until the caller
            // rolls back.
            auto encoded = EncodedNewRow::encode(table, cells);
            if (!encoded) return tl::make_unexpected(encoded.error());
            run.push_back(std::move(*encoded));
            continue;
        }
        // New rows collected so far are written before the update, or the list order would be
        // lost. For new, new, update, new the two inserts go first, then the update, then the last
        // insert. The order matters when an update frees or takes a unique value that another row
        // uses.
        if (auto done = writeRun(); !done) return done;
        // The number of changed rows is not looked at, so an id that no longer has a row counts as
        // success.
        if (auto done = updateRowById(session, table, cells, std::get<qint64>(idCell->value)); !done) {
            return tl::make_unexpected(done.error());
        }
    }
    // Writes the new rows that follow the last update. An empty list runs no statement.
    return writeRun();
}

DbResult<void> saveRowsBatch(DbSession& session, const TableDef& table, const std::vector<ColumnCells>& rows,
                             InsertMode newRows) {
    return session.transaction([&] { return saveRowsInCallersTransaction(session, table, rows, newRows); });
}

DbResult<int> deleteRowsByIds(DbSession& session, const TableDef& table, const std::vector<qint64>& ids) {
    // The table must have an id column, as for an update by id.
    const QByteArray idColumn = quoted(table.columns().at(static_cast<std::size_t>(table.autoIdColumn())).sqlName);
    int deleted = 0;
    auto done = forEachChunk<qint64>(ids, chunkSizeFor(1), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        SqlParams params(chunk.begin(), chunk.end());
        auto changed = session.write("DELETE FROM " + quoted(table.sqlName()) + " WHERE " + idColumn + " IN (" +
                                         placeholders(static_cast<int>(chunk.size())) + ')',
                                     params, {{table.sqlName(), TableChangeKind::Delete}});
        if (!changed) return tl::make_unexpected(changed.error());
        // Rows are counted, not ids: an id without a row, or one given twice, adds nothing more.
        // If a later chunk fails, the count is dropped, and the deletions of earlier chunks remain
        // in the caller's transaction.
        deleted += *changed;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return deleted;
}

// The caller passes the last id of one page as afterId of the next, so rows deleted between two
// pages do not shift the following one, as they would with an offset.
QByteArray keysetPageSql(const TableDef& table, const QByteArray& condition) {
    const QByteArray idColumn = quoted(table.columns().at(static_cast<std::size_t>(table.autoIdColumn())).sqlName);
    QByteArray sql = "SELECT * FROM " + quoted(table.sqlName()) + " WHERE " + idColumn + " > ?";
    // The parentheses keep an OR inside the condition from getting round the id bound, since AND
    // binds more tightly than OR.
    if (!condition.isEmpty()) sql += " AND (" + condition + ')';
    return sql + " ORDER BY " + idColumn + " LIMIT ?";
}

SqlParams keysetPageParams(qint64 afterId, int pageSize, const SqlParams& conditionParams) {
    // The order follows the placeholders of keysetPageSql: id bound, condition, limit. The two
    // functions must be changed together. A condition with two parameters gives four values, the
    // page size last.
    SqlParams params{afterId};
    params.insert(params.end(), conditionParams.begin(), conditionParams.end());
    params.push_back(qint64{pageSize});
    return params;
}

}  // namespace vlx
