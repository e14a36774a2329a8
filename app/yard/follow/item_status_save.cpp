/*
 * Gives a Switching Yard item a new status and leaves its file one row: the newest row is taken
 * over, saved, and the others deleted. The database overload runs the session overload on a copy,
 * so a failure there leaves the caller's item untouched.
 */
#include "app/yard/follow/item_status_save.h"

#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"

namespace vlx {

DbResult<void> saveItemWithStatus(DbSession& session, MediaItem& item, YardStatus status) {
    return session.transaction([&]() -> DbResult<void> {
        item.status = status;
        const bool hasPath = !item.originalPath.isEmpty();
        // If a path has rows 4 and 9 and 9 is the newest, a fresh item is saved as 9 and row 4 is
        // deleted below; an item that already has an id keeps it.
        if (item.id == 0 && hasPath) {
            auto newest = latestMediaItemByOriginalPath(session, item.originalPath);
            if (!newest) return tl::make_unexpected(newest.error());
            if (*newest) item.id = (*newest)->id;
        }
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        // Without this return, items with an empty path would count as one file and the delete
        // would remove the others.
        if (!hasPath) return {};
        auto deleted = deleteOtherMediaItemsForPath(session, item.originalPath, item.id);
        if (!deleted) return tl::make_unexpected(deleted.error());
        return {};
    });
}

DbResult<void> saveItemWithStatus(LibraryDatabase& database, MediaItem& item, YardStatus status) {
    auto saved = database.run([copy = item, status](DbSession& session) mutable -> DbResult<MediaItem> {
        if (auto done = saveItemWithStatus(session, copy, status); !done) return tl::make_unexpected(done.error());
        return copy;
    });
    if (!saved) return tl::make_unexpected(saved.error());
    item = std::move(*saved);
    return {};
}

}  // namespace vlx
