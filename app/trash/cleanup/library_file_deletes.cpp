/*
 * Deletes a row by id as an episode or a movie; `isEpisode` must fit the id, or the other kind is
 * addressed.
 */
#include "app/trash/cleanup/library_file_deletes.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"

namespace vlx {

DbResult<int> deleteLibraryFileRow(DbSession& session, const LibraryFileToDelete& file) {
    return file.isEpisode ? deleteLibraryFile<LibraryEpisodes>(session, file.id)
                          : deleteLibraryFile<LibraryMovies>(session, file.id);
}

}  // namespace vlx
