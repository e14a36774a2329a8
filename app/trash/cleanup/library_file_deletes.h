#pragma once

#include "app/catalog/library_delete_notices.h"
#include "app/db/db_error.h"
#include "app/trash/library_delete/library_entry_deletes.h"

#include <QString>

#include <stop_token>
#include <vector>

namespace vlx {

class DbSession;
class ProcessingCenter;

// One library file to delete with its row.
struct LibraryFileToDelete {
    qint64 id = 0;
    bool isEpisode = false;
    QString path;
    QString fileName;
};

// Removes the file's library row; yields the rows removed.
DbResult<int> deleteLibraryFileRow(DbSession& session, const LibraryFileToDelete& file);

// Deletes each file (to the trash when it is on, else for good) and then its
// library row, as the Processing Center job titled `title`. The row goes into
// the trash entry's Track Record details, so restoring the file from the
// trash brings its row back. A file already gone only loses its row, unless
// the storage that holds it is unreachable (`services.storageUnreachable`):
// then the row stays. A file that could not be deleted keeps its row and is
// named in the failures as "<file name>: <reason>". Blocking: run it on a worker.
LibraryDeleteResult deleteLibraryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                       const std::vector<LibraryFileToDelete>& files, const QString& title,
                                       std::stop_token stop);

}  // namespace vlx
