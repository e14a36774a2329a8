#pragma once

// Reads of the rows whose id is among a list, for any table.

#include "app/db/db_session.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace vlx {

// What a read by ids selects besides the id test.
struct IdListRead {
    QByteArray columns = "*";   // the result columns of each row
    QByteArray condition;       // a constant condition the rows must meet as well; empty for none
    SqlParams conditionParams;  // its parameters, bound before the ids
};

// Runs `select` with each statement of a read of the rows of `table` (its SQL
// name) whose id is among `ids`, stopping at the first failure. The ids are
// sorted and each kept once, then cut into chunks that keep every statement
// within SQLite's parameter limit, and each statement orders its rows by id:
// the rows come in id order, each once however often its id is listed, and
// ids without a row are left out.
DbResult<void> forEachIdListSelect(const QString& table, const std::vector<qint64>& ids, const IdListRead& read,
                                   const std::function<DbResult<void>(const QByteArray&, const SqlParams&)>& select);

// Hands `onRow` the rows of that read; returning false ends it.
DbResult<void> queryRowsWithIds(DbSession& session, const QString& table, const std::vector<qint64>& ids,
                                const RowCallback& onRow, const IdListRead& read = {});

// The rows of that read of whole rows as `Table`'s row records.
template <class Table>
DbResult<std::vector<typename Table::Row>> rowsWithIds(DbSession& session, const std::vector<qint64>& ids,
                                                       const QByteArray& condition = {},
                                                       const SqlParams& conditionParams = {}) {
    std::vector<typename Table::Row> rows;
    auto done = forEachIdListSelect(Table::definition().sqlName(), ids, {"*", condition, conditionParams},
                                    [&](const QByteArray& sql, const SqlParams& params) -> DbResult<void> {
                                        auto chunk = session.template select<Table>(sql, params);
                                        if (!chunk) return tl::make_unexpected(chunk.error());
                                        rows.insert(rows.end(), std::make_move_iterator(chunk->begin()),
                                                    std::make_move_iterator(chunk->end()));
                                        return {};
                                    });
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

}  // namespace vlx
