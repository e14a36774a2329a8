#pragma once

#include "app/db/tables/media_items.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QThreadPool;

namespace vlx {

class LibraryDatabase;
class VlxProxy;

// The shows the "Pending" videos name, each once (keyed by the trimmed,
// lower-cased show name, in the order of their first item), with the seasons
// wanted (1 when a name gives none).
struct PendingShow {
    QString key;
    std::set<int> seasons;
};
std::vector<PendingShow> pendingShowSeasons(const std::vector<MediaItem>& pendingItems);

// (done, total) of the show searches while they run; nothing once they ended.
using PrefetchProgress = std::function<void(std::optional<std::pair<int, int>>)>;

// Warms the metadata client's caches before the items are looked up one by
// one: one series and one film search per show, four at a time on `pool`,
// then the episode lists of every wanted season of the shows found in one
// batched request. Never fails: failures are logged and the items then fetch
// their own. Blocking.
void batchPreFetchPending(LibraryDatabase& database, VlxProxy& client, QThreadPool& pool,
                          const PrefetchProgress& progress = {});

}  // namespace vlx
