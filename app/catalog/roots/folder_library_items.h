#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>

#include <vector>

namespace vlx {

class DbSession;

// The library's episodes and films whose files lie directly in one folder.
struct FolderLibraryItems {
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> movies;

    bool empty() const { return episodes.empty() && movies.empty(); }
};

// At most this many episodes and this many films come back for one folder.
inline constexpr int kFolderItemsLimit = 5000;

// The episodes and films lying directly in `folder` (not in its sub-folders),
// compared by the rules of the folder's path style; the folder may be written
// with or without its trailing separator. Sub-folders never crowd out the
// folder's own files: the limit counts only the folder's own rows.
DbResult<FolderLibraryItems> libraryItemsInFolder(DbSession& session, const QString& folder);

}  // namespace vlx
