/*
 * Reads rows by a list of ids in several statements that act as one ordered read.
 * forEachIdListSelect builds the SQL and leaves running it to the callback; queryRowsWithIds
 * supplies a callback that passes rows on.
 */
#include "app/db/queries/rows_with_ids.h"

#include "app/db/row_writes.h"

#include <algorithm>

namespace vlx {

DbResult<void> forEachIdListSelect(const QString& table, const std::vector<qint64>& ids, const IdListRead& read,
                                   const std::function<DbResult<void>(const QByteArray&, const SqlParams&)>& select) {
    std::vector<qint64> wanted(ids);
    // Sorting the whole list before it is cut makes the id order hold across chunks, not just
    // within one.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    QByteArray start = "SELECT " + read.columns + " FROM \"" + table.toUtf8() + "\" WHERE ";
    // The brackets keep an OR inside the condition from bypassing the id test.
    if (!read.condition.isEmpty()) start += '(' + read.condition + ") AND ";
    start += "id IN (";
    const int fixed = static_cast<int>(read.conditionParams.size());
    return forEachChunk<qint64>(wanted, chunkSizeFor(1, fixed), [&](const std::vector<qint64>& chunk) {
        SqlParams params = read.conditionParams;
        params.insert(params.end(), chunk.begin(), chunk.end());
        return select(start + placeholders(static_cast<int>(chunk.size())) + ") ORDER BY id", params);
    });
}

DbResult<void> queryRowsWithIds(DbSession& session, const QString& table, const std::vector<qint64>& ids,
                                const RowCallback& onRow, const IdListRead& read) {
    bool more = true;
    return forEachIdListSelect(table, ids, read, [&](const QByteArray& sql, const SqlParams& params) -> DbResult<void> {
        // Once `onRow` has returned false, the remaining chunks run no query and the read still
        // ends as a success.
        if (!more) return {};
        return session.query(sql, params, [&](const ResultRow& row) { return more = onRow(row); });
    });
}

}  // namespace vlx
