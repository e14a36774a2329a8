#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/media_items.h"

#include <QList>

#include <vector>

namespace vlx {

// The selections every run of the Switching Yard makes on media_items, each
// in id order. The finders by path and by content hash, and the items not in
// "Error" (which the name regeneration below the Yard reads too), are in
// app/db/queries/switching_yard_queries.h.

// Items in one status: "Pending" (waiting), "Processing..." (in flight),
// "Ready", "Error".
DbResult<std::vector<MediaItem>> yardItemsWithStatus(DbSession& session, YardStatus status);
DbResult<int> countYardItemsWithStatus(DbSession& session, YardStatus status);
// The "Ready" items among `ids`.
DbResult<std::vector<MediaItem>> readyYardItemsAmong(DbSession& session, const QList<qint64>& ids);
DbResult<std::vector<MediaItem>> tvYardItems(DbSession& session);
// The TV items among `ids` that are "Review" or "Pending".
DbResult<std::vector<MediaItem>> tvYardItemsToLookUp(DbSession& session, const QList<qint64>& ids);
// Items the user can approve: their status allows it and they have a name.
DbResult<std::vector<MediaItem>> approvableYardItems(DbSession& session);

}  // namespace vlx
