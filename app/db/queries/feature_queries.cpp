/*
 * Reads and deletes single playlists and saves audit issues in a batch, leaving the SQL of reads
 * and batch writes to shared helpers.
 */
#include "app/db/queries/feature_queries.h"

#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

DbResult<std::optional<Playlist>> playlistById(DbSession& session, qint64 id) {
    return selectById<Playlists>(session, id);
}

DbResult<int> deletePlaylist(DbSession& session, qint64 id) {
    // The change entry names the same table as the statement, so the two must be altered together.
    return session.write("DELETE FROM playlists WHERE id = ?", {id},
                         {{QStringLiteral("playlists"), TableChangeKind::Delete}});
}

DbResult<void> saveServerMatchIssues(DbSession& session, const std::vector<ServerMatchIssue>& issues) {
    // An empty list still reaches the batch call, with no rows.
    std::vector<ColumnCells> rows;
    rows.reserve(issues.size());
    for (const ServerMatchIssue& issue : issues)
        rows.push_back(ServerMatchIssues::cells(ServerMatchIssues::asCompanion(issue)));
    return saveRowsBatch(session, ServerMatchIssues::definition(), rows, InsertMode::Plain);
}

}  // namespace vlx
