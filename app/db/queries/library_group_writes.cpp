/*
 * Bulk changes to library rows: sending readability results back for a new check, deleting what
 * lies under a folder, and putting episodes under a series. SQL is built from fixed table and
 * column names, values are bound as parameters, and each write names the table it changes. A
 * failed statement ends the function with its error instead of a count. Only the readability reset
 * opens a transaction here.
 */
#include "app/db/queries/library_group_writes.h"

#include "app/db/row_writes.h"

#include <QSet>

namespace vlx {

namespace {

std::vector<TableChange> changeOf(const QByteArray& table, TableChangeKind kind) {
    return {{QString::fromLatin1(table), kind}};
}

}  // namespace

DbResult<int> resetReadabilityStamps(DbSession& session, qint64 minimumKbps) {
    return session.transaction([&]() -> DbResult<int> {
        int changed = 0;
        for (const char* name : {"library_episodes", "library_movies"}) {
            const QByteArray table(name);
            // Rows already sent back are "Unknown" and no longer match, so a second run changes
            // nothing more. The brackets matter because AND binds tighter than OR: without them a
            // small file would be reset whatever its status.
            auto reset =
                session.write("UPDATE " + table +
                                  " SET integrity_status = 'Unknown', integrity_checked_at = NULL WHERE "
                                  "integrity_status = 'OK' AND (bitrate_kbps < ? OR file_size < ?)",
                              {minimumKbps, kReadabilityRecheckBytes}, changeOf(table, TableChangeKind::Update));
            if (!reset) return reset;
            changed += *reset;
        }
        return changed;
    });
}

DbResult<int> removeRowsUnderFolder(DbSession& session, const QString& folder) {
    return removeRowsUnderFolder(session, folder, pathStyleOf(folder));
}

DbResult<int> removeRowsUnderFolder(DbSession& session, const QString& folder, PathStyle style) {
    auto removeWhere = [&](const QByteArray& table, const QByteArrayList& columns) -> DbResult<int> {
        QByteArray condition;
        SqlParams params;
        // One test per column, joined with OR, with the parameters added in column order. A match
        // issue thus goes when either of its two paths lies under the folder.
        for (const QByteArray& column : columns) {
            const SqlCondition under = underFolder(column, folder, style);
            if (!condition.isEmpty()) condition += " OR ";
            condition += under.sql;
            params.insert(params.end(), under.params.begin(), under.params.end());
        }
        return session.write("DELETE FROM " + table + " WHERE " + condition, params,
                             changeOf(table, TableChangeKind::Delete));
    };
    // Nine statements run in all and no transaction is opened here, so a caller that needs all or
    // nothing must hold one around the call.
    int deleted = 0;
    for (const char* table : {"library_episodes", "library_movies", "library_media_items"}) {
        auto removed = removeWhere(table, {"file_path"});
        if (!removed) return removed;
        deleted += *removed;
    }
    const std::pair<const char*, QByteArrayList> related[] = {
        {"server_match_issues", {"file_path", "local_file_path"}},
        {"media_item_segments", {"file_path"}},
        {"ignored_files", {"file_path"}},
        {"indexed_files", {"file_path"}},
        {"subtitle_review_items", {"video_path"}},
        {"audio_balance_reports", {"audio_path"}},
    };
    for (const auto& [table, columns] : related) {
        if (auto removed = removeWhere(table, columns); !removed) return removed;
    }
    return deleted;
}

DbResult<int> assignSeriesToEpisodes(DbSession& session, qint64 seriesTvdbId, const std::vector<qint64>& episodeIds,
                                     int matchConfidence) {
    std::vector<qint64> ids;
    QSet<qint64> seen;
    // Keeps the order given: ids 7, 0, 7, 9 become 7, 9.
    for (const qint64 id : episodeIds) {
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.push_back(id);
        }
    }
    int changed = 0;
    // The 2 stands for the series and the confidence, bound ahead of the ids in every statement.
    auto done = forEachChunk<qint64>(ids, chunkSizeFor(1, 2), [&](const std::vector<qint64>& chunk) -> DbResult<void> {
        SqlParams params{seriesTvdbId, qint64{matchConfidence}};
        params.insert(params.end(), chunk.begin(), chunk.end());
        // SQLite computes every right-hand side from the row as it was before the update, so all
        // three CASE tests see the old match_status, although the last one replaces it.
        auto updated = session.write(
            "UPDATE library_episodes SET series_tvdb_id = ?, "
            "match_source = CASE WHEN match_status = 'Unknown' THEN 'auto' ELSE match_source END, "
            "match_confidence = CASE WHEN match_status = 'Unknown' THEN ? ELSE match_confidence END, "
            "match_status = CASE WHEN match_status = 'Unknown' THEN 'Matched' ELSE match_status END WHERE id IN (" +
                placeholders(static_cast<int>(chunk.size())) + ')',
            params, {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
        if (!updated) return tl::make_unexpected(updated.error());
        changed += *updated;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return changed;
}

}  // namespace vlx
