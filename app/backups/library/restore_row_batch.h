#pragma once

#include "app/db/row_writes.h"

#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// Empties the tables a restore fills entry by entry, as far as the
// document's version covers them; the whole-list restores empty their own
// tables.
DbResult<void> emptyStreamedTables(DbSession& session, int version);

// New rows of an insert-or-ignore table, written many to a statement with
// ids given here, so that each row's id in the document can be pointed at the
// row that took its place without a statement per row. A second row of a path already taken is
// left out, as the table's insert-or-ignore would leave it, and its document
// id follows the row that has the path.
class RowBatch {
public:
    static constexpr std::size_t kRowsPerFlush = 500;

    RowBatch(const TableDef& table, std::map<qint64, qint64>& ids) : table_(table), ids_(ids) {}

    // Queues the row of `filePath`, encoded already (on another thread, say);
    // `exportedId` is its id in the document. An encoding that failed fails
    // only a row that is not left out.
    DbResult<void> add(DbSession& session, const QString& filePath, DbResult<EncodedNewRow> row,
                       std::optional<qint64> exportedId);
    // Writes the queued rows and notes their ids.
    DbResult<void> flush(DbSession& session);

private:
    // The row a written path took; a hash of the path said it may be there.
    DbResult<std::optional<qint64>> idOfPath(DbSession& session, const QString& filePath) const;

    const TableDef& table_;
    std::map<qint64, qint64>& ids_;
    std::vector<EncodedNewRow> rows_;
    std::vector<QString> paths_;
    std::vector<std::optional<qint64>> exported_;
    QSet<QString> pending_;
    // Hashes of the paths written, not the paths: a hundred thousand of them
    // would take more memory than the rest of the restore.
    QSet<size_t> written_;
};

}  // namespace vlx
