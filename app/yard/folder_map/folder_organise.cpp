/*
 * Reads one folder's library items and turns either its episodes or its films, not both, into a
 * selection; a failed read is returned as its error.
 */
#include "app/yard/folder_map/folder_organise.h"

#include "app/catalog/roots/folder_library_items.h"
#include "app/db/library_database.h"

namespace vlx {

DbResult<QList<OrganiseSelectionItem>> organiseSelectionInFolder(LibraryDatabase& database, const QString& folder) {
    const auto items = database.run([&folder](DbSession& session) { return libraryItemsInFolder(session, folder); });
    if (!items) return tl::make_unexpected(items.error());
    QList<OrganiseSelectionItem> selection;
    // One episode beside two films gives the films. An empty folder takes the film branch too,
    // where the loop adds nothing.
    if (!items->episodes.empty() && items->episodes.size() >= items->movies.size()) {
        for (const LibraryEpisode& episode : items->episodes) selection << organiseSelectionOf(episode);
    } else {
        for (const LibraryMovie& movie : items->movies) selection << organiseSelectionOf(movie);
    }
    return selection;
}

}  // namespace vlx
