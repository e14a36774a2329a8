#pragma once

// Small writes and reads shared by the table operations, over a table object
// of table_declaration.h.

#include "app/db/db_session.h"
#include "app/db/row_writes.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

// Updates the present columns of the row with `id`. A row that is gone is
// reported as Missing, never as updated.
template <class Table>
DbResult<SaveOutcome> updateById(DbSession& session, const typename Table::Companion& companion, qint64 id) {
    auto changed = updateRowById(session, Table::definition(), Table::cells(companion), id);
    if (!changed) return tl::make_unexpected(changed.error());
    return SaveOutcome{id, *changed > 0 ? SaveOutcome::Kind::Updated : SaveOutcome::Kind::Missing};
}

// Inserts the companion in `mode` and yields the new row's id (0 when an
// insert or ignore left it out).
template <class Table>
DbResult<qint64> insertCompanion(DbSession& session, const typename Table::Companion& companion,
                                 InsertMode mode = InsertMode::Plain) {
    auto inserted = insertRow(session, Table::definition(), Table::cells(companion), mode);
    if (!inserted) return tl::make_unexpected(inserted.error());
    return inserted->rowId;
}

// The save of a model row record: an update of every column by id when the
// id is above 0 (Missing when that row is gone), otherwise an insert in the
// table's insert mode with the new id written back into the record.
template <class Table>
DbResult<SaveOutcome> saveModelRow(DbSession& session, typename Table::Row& row) {
    return saveRow(session, Table::definition(), Table::cells(Table::asCompanion(row)), row.id);
}

// The rows of "SELECT * FROM <table>" followed by `rest` (a constant
// condition and order with their own parameters).
template <class Table>
DbResult<std::vector<typename Table::Row>> selectWhere(DbSession& session, const QByteArray& rest = {},
                                                       const SqlParams& params = {}) {
    QByteArray sql = "SELECT * FROM \"" + Table::definition().sqlName().toUtf8() + '"';
    if (!rest.isEmpty()) sql += ' ' + rest;
    return session.template select<Table>(sql, params);
}

// The one row with `id`, or nothing.
template <class Table>
DbResult<std::optional<typename Table::Row>> selectById(DbSession& session, qint64 id) {
    auto rows = selectWhere<Table>(session, "WHERE \"id\" = ?", {id});
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<typename Table::Row>{};
    return std::optional<typename Table::Row>(std::move(rows->front()));
}

// Whether a row of the table has `id`.
template <class Table>
DbResult<bool> idTaken(DbSession& session, qint64 id) {
    auto found =
        session.queryValue("SELECT 1 FROM \"" + Table::definition().sqlName().toUtf8() + "\" WHERE \"id\" = ?", {id});
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

// How a restored row takes its id.
enum class RestoredId : quint8 {
    KeepWhenFree,  // the id the backup carried, unless an earlier entry or a stored row has it
    New,           // always one that the database assigns
};

// Inserts a restored model row record with its id taken as `use` says. The
// first entry with an exported id records where it went in `restored`.
template <class Table>
DbResult<qint64> insertRestoredRow(DbSession& session, typename Table::Row row, std::optional<qint64> exported,
                                   RestoredId use, std::map<qint64, qint64>& restored) {
    row.id = 0;
    if (use == RestoredId::KeepWhenFree && exported && !restored.count(*exported)) {
        auto taken = idTaken<Table>(session, *exported);
        if (!taken) return tl::make_unexpected(taken.error());
        if (!*taken) row.id = *exported;
    }
    auto inserted = insertCompanion<Table>(session, Table::asCompanion(row));
    if (!inserted) return inserted;
    if (exported) restored.emplace(*exported, *inserted);
    return inserted;
}

// Deletes every row of the table (reported as a delete); yields the count.
template <class Table>
DbResult<int> deleteAllRows(DbSession& session) {
    const QString& name = Table::definition().sqlName();
    return session.write("DELETE FROM \"" + name.toUtf8() + '"', {}, {{name, TableChangeKind::Delete}});
}

}  // namespace vlx
