#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/media_items.h"

#include <QString>

namespace vlx {

class DbSession;
class LibraryDatabase;

// Saves `item` with `status` so that its file ends with exactly one Switching
// Yard row: a fresh item (id 0) takes the id of the newest row of its
// original path and replaces it, and every other row of that path goes. Paths
// are compared exactly (two spellings are two files on Linux); an item without
// a path is only saved. One transaction; the item gets its id.
DbResult<void> saveItemWithStatus(DbSession& session, MediaItem& item, YardStatus status);
// The same on the database worker; blocks until it is done.
DbResult<void> saveItemWithStatus(LibraryDatabase& database, MediaItem& item, YardStatus status);

}  // namespace vlx
