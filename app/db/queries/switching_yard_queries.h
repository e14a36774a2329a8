#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/media_items.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// Queries on the Switching Yard's items.

// Every item of whatever status, the "Sidecar" bookkeeping rows included, in
// the order the database gives them; the whole table is read into memory.
DbResult<std::vector<MediaItem>> allMediaItems(DbSession& session);
DbResult<std::optional<MediaItem>> mediaItemById(DbSession& session, qint64 id);
// Every row not in "Error", in id order.
DbResult<std::vector<MediaItem>> yardItemsNotInError(DbSession& session);
DbResult<int> deleteMediaItem(DbSession& session, qint64 id);
// The newest item (highest id) taken in from this path, or nothing.
DbResult<std::optional<MediaItem>> latestMediaItemByOriginalPath(DbSession& session, const QString& path);
// Every item other than `itemId` with the same content hash, oldest first:
// the duplicate check passes over items whose file is gone or shares the
// path, so it needs all of them, not only the oldest.
DbResult<std::vector<MediaItem>> mediaItemsWithSameHash(DbSession& session, const QString& hash, qint64 itemId);
// The items taken in from these paths, by path (a later row for a path
// replaces an earlier one); duplicates count once, 500 paths per statement.
DbResult<QHash<QString, MediaItem>> mediaItemsByOriginalPaths(DbSession& session, const QStringList& paths);
// Deletes every item of the path but the one with `keptId`; yields the count.
DbResult<int> deleteOtherMediaItemsForPath(DbSession& session, const QString& path, qint64 keptId);

}  // namespace vlx
