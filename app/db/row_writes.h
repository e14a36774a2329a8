#pragma once

#include "app/db/bound_values.h"
#include "app/db/db_session.h"
#include "app/db/table_def.h"

#include <QByteArray>

#include <bitset>
#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// SQLite's limit of bound parameters per statement in this build.
inline constexpr int kMaxSqlParameters = 999;
// The chunk size of id and path lists in one statement.
inline constexpr int kPreferredChunk = 500;

// The number of items per statement when each item binds `parametersPerItem`
// parameters besides `fixedParameters`: `preferred`, or less when that would
// pass SQLite's parameter limit.
int chunkSizeFor(int parametersPerItem, int fixedParameters = 0, int preferred = kPreferredChunk);

// "?, ?, ?" with `count` placeholders.
QByteArray placeholders(int count);

// Splits `items` into consecutive chunks of at most `size` and calls `each`
// with every chunk, stopping at the first failure.
template <class T>
DbResult<void> forEachChunk(const std::vector<T>& items, int size,
                            const std::function<DbResult<void>(const std::vector<T>&)>& each) {
    for (std::size_t start = 0; start < items.size(); start += static_cast<std::size_t>(size)) {
        const std::size_t end = std::min(items.size(), start + static_cast<std::size_t>(size));
        if (auto done = each(std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(start),
                                            items.begin() + static_cast<std::ptrdiff_t>(end)));
            !done) {
            return done;
        }
    }
    return {};
}

struct InsertOutcome {
    bool inserted = false;  // false when an insert or ignore left the row out
    qint64 rowId = 0;       // the new row's id; 0 when nothing was inserted
};

// Inserts the present cells (DEFAULT VALUES when none is present) after the
// insert checks. The row id comes from the insert itself, never from an
// earlier one: an ignored insert yields inserted = false and id 0.
DbResult<InsertOutcome> insertRow(DbSession& session, const TableDef& table, const ColumnCells& cells, InsertMode mode);

// Updates the present cells of the rows matching `where` (a constant condition
// with its own parameters, placed after the cells' parameters). Nothing runs
// when no cell is present; yields the number of rows changed.
DbResult<int> updateRows(DbSession& session, const TableDef& table, const ColumnCells& cells, const QByteArray& where,
                         const SqlParams& whereParams);
DbResult<int> updateRowById(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64 id);

// What a save did.
struct SaveOutcome {
    enum class Kind : quint8 {
        Inserted,  // a new row; `id` is its id
        Updated,   // the row with `id` was rewritten
        Ignored,   // an insert or ignore met a stored row with the same unique key; `id` is that row's id, or 0
        Missing,   // no row had the positive `id` any more; nothing was written
    };
    qint64 id = 0;
    Kind kind = Kind::Inserted;

    bool stored() const { return kind == Kind::Inserted || kind == Kind::Updated; }
};

// The save of one row: an update by `id` when it is above 0, otherwise an
// insert in the table's insert mode. `id` receives the new row's id, or the id
// of the stored row that an ignored insert met (never an unrelated one).
DbResult<SaveOutcome> saveRow(DbSession& session, const TableDef& table, const ColumnCells& cells, qint64& id);

// A new row of a table, checked as its insert is and with its present cells
// bound beforehand, by whichever thread made it, so that the database thread
// only binds it when it writes the row.
class EncodedNewRow {
public:
    static constexpr int kMostColumns = 128;

    // Makes a row from its cells given one after another in column order,
    // running the insert checks on each, so that a record's fields can be
    // encoded without cells (VLX_TABLE_NEW_ROW).
    class Builder {
    public:
        explicit Builder(const TableDef& table);

        void absent() { next(ColumnCell::State::Absent, std::nullopt); }
        void null();
        void value(qint64 value);
        void value(double value);
        void value(QStringView text);
        void value(const SqlValue& value);

        // The row, or nothing when a cell failed a check or there were too
        // many of them: the caller then makes the refusal from the cells.
        std::optional<EncodedNewRow> finish();

    private:
        // Checks the cell of the next column; yields whether it is present.
        bool next(ColumnCell::State state, std::optional<qsizetype> textLength);

        const TableDef& table_;
        BoundValues::Writer values_;
        std::bitset<kMostColumns> present_;
        std::size_t column_ = 0;
        bool refused_ = false;
    };

    // Refused as the insert of `cells` would be.
    static DbResult<EncodedNewRow> encode(const TableDef& table, const ColumnCells& cells);

    bool hasColumn(std::size_t column) const { return present_.test(column); }
    std::size_t columnCount() const { return present_.count(); }
    bool sameColumns(const EncodedNewRow& other) const { return present_ == other.present_; }
    const BoundValues& values() const { return values_; }

private:
    std::bitset<kMostColumns> present_;
    BoundValues values_;
};

// Inserts the rows in list order inside the caller's transaction, rows that
// carry the same columns together in as few statements as the parameter
// limit allows.
DbResult<void> insertEncodedRows(DbSession& session, const TableDef& table, const std::vector<EncodedNewRow>& rows,
                                 InsertMode mode);

// The same as plain inserts with the ids `firstId`, `firstId` + 1, ... given
// to the rows in list order (the rows carry no id cell of their own), so that
// a caller knows each row's id without relying on the order SQLite hands ids
// out in. A failure leaves the rows before it in the caller's transaction,
// which must then roll back.
DbResult<void> insertEncodedRowsWithIds(DbSession& session, const TableDef& table,
                                        const std::vector<EncodedNewRow>& rows, qint64 firstId);

// The id the next new row of a table whose id column is AutoId would get:
// above every stored id and every id the table ever handed out. Inside a
// write transaction it stays so until the transaction inserts a row.
DbResult<qint64> nextAutoId(DbSession& session, const TableDef& table);

// Writes many rows in one transaction, in list order: a row whose id cell is
// present and above 0 updates that row, every other row is inserted in
// `newRows` mode. New ids are not reported.
DbResult<void> saveRowsBatch(DbSession& session, const TableDef& table, const std::vector<ColumnCells>& rows,
                             InsertMode newRows);
// The same inside a transaction the caller holds, which rolls back all of
// it on a failure: no savepoint of its own, whose journal of every page the
// rows change first would be encrypted as well.
DbResult<void> saveRowsInCallersTransaction(DbSession& session, const TableDef& table,
                                            const std::vector<ColumnCells>& rows, InsertMode newRows);

// Deletes the rows with these ids in chunks of 500; yields the number deleted.
// Runs inside whatever transaction the caller holds.
DbResult<int> deleteRowsByIds(DbSession& session, const TableDef& table, const std::vector<qint64>& ids);

// One keyset page of a table: the rows with an id above `afterId`, ascending,
// at most `pageSize` of them, optionally narrowed by a constant `condition`.
QByteArray keysetPageSql(const TableDef& table, const QByteArray& condition = {});
SqlParams keysetPageParams(qint64 afterId, int pageSize, const SqlParams& conditionParams = {});

}  // namespace vlx
