/*
 * Reads and deletes media_items rows through the session. Reads go through the shared select
 * helpers, which return whole MediaItem records; deletes are statements run by session.write
 * together with a note that rows of the table were deleted. Values from the caller are bound as
 * parameters. An error travels back inside the result, while a path without an item is a success
 * with nothing in it.
 */
#include "app/db/queries/switching_yard_queries.h"

#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"

#include <QSet>

namespace vlx {

namespace {

const std::vector<TableChange> kItemsDeleted{{QStringLiteral("media_items"), TableChangeKind::Delete}};

// An error is passed on, and no rows become an empty optional, so callers can tell a failed query
// from a missing row.
DbResult<std::optional<MediaItem>> firstOf(DbResult<std::vector<MediaItem>> rows) {
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<MediaItem>{};
    return std::optional<MediaItem>(std::move(rows->front()));
}

}  // namespace

DbResult<std::vector<MediaItem>> allMediaItems(DbSession& session) {
    return selectWhere<MediaItems>(session);
}

DbResult<std::vector<MediaItem>> yardItemsNotInError(DbSession& session) {
    return selectWhere<MediaItems>(session, "WHERE status <> ? ORDER BY id", {toSqlValue(YardStatus::Error)});
}

DbResult<std::optional<MediaItem>> mediaItemById(DbSession& session, qint64 id) {
    return selectById<MediaItems>(session, id);
}

DbResult<int> deleteMediaItem(DbSession& session, qint64 id) {
    return session.write("DELETE FROM media_items WHERE id = ?", {id}, kItemsDeleted);
}

DbResult<std::optional<MediaItem>> latestMediaItemByOriginalPath(DbSession& session, const QString& path) {
    return firstOf(selectWhere<MediaItems>(session, "WHERE original_path = ? ORDER BY id DESC LIMIT 1", {path}));
}

DbResult<std::vector<MediaItem>> mediaItemsWithSameHash(DbSession& session, const QString& hash, qint64 itemId) {
    return selectWhere<MediaItems>(session, "WHERE file_hash = ? AND NOT (id = ?) ORDER BY id ASC", {hash, itemId});
}

DbResult<QHash<QString, MediaItem>> mediaItemsByOriginalPaths(DbSession& session, const QStringList& paths) {
    QHash<QString, MediaItem> items;
    // Paths are made distinct before chunking, so all rows of one path are read by the same
    // statement. 1200 distinct paths run as chunks of 500, 500 and 200.
    std::vector<QString> distinct;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            distinct.push_back(path);
        }
    }
    auto done =
        forEachChunk<QString>(distinct, chunkSizeFor(1), [&](const std::vector<QString>& chunk) -> DbResult<void> {
            auto rows = selectWhere<MediaItems>(
                session, "WHERE original_path IN (" + placeholders(static_cast<int>(chunk.size())) + ") ORDER BY id",
                SqlParams(chunk.begin(), chunk.end()));
            if (!rows) return tl::make_unexpected(rows.error());
            // Rows arrive with rising ids, so if ids 7 and 9 share a path, 9 is inserted last and
            // stays.
            for (MediaItem& item : *rows) items.insert(item.originalPath, std::move(item));
            return {};
        });
    if (!done) return tl::make_unexpected(done.error());
    return items;
}

DbResult<int> deleteOtherMediaItemsForPath(DbSession& session, const QString& path, qint64 keptId) {
    // If no row of the path has keptId, all rows of the path are deleted.
    return session.write("DELETE FROM media_items WHERE original_path = ? AND id != ?", {path, keptId}, kItemsDeleted);
}

}  // namespace vlx
