#pragma once

#include "app/db/db_error.h"

#include <QString>

namespace vlx {

class DbSession;

// One library file to delete with its row.
struct LibraryFileToDelete {
    qint64 id = 0;
    bool isEpisode = false;
    QString path;
    QString fileName;
};

// Removes the file's library row; yields the rows removed.
DbResult<int> deleteLibraryFileRow(DbSession& session, const LibraryFileToDelete& file);

}  // namespace vlx
