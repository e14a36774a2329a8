#pragma once

#include "app/db/db_error.h"

#include <QString>

namespace vlx {

class DbSession;

// Where a renamed folder's contents went: every stored path that lies inside
// `oldFolder` now lies at the same place inside `newFolder`.
struct FolderRepoint {
    QString oldFolder;
    QString newFolder;
};

// The library rows (episodes, films, home media) of files inside the folder
// get the new path in file_path, display_path and subtitle_path, and so do the
// Switching Yard items (original and destination path), each row rewritten by
// its id inside the caller's transaction. Both folders are made absolute and
// normalised with letter case kept; only paths that begin with the old folder
// and a "/" change, compared exactly, so the folder itself, a sibling whose
// name merely begins with the old name and a spelling in other capitals keep
// theirs. Gives the number of library rows changed (Yard items not counted).
DbResult<int> repointFolderRowsIn(DbSession& session, const FolderRepoint& repoint);

}  // namespace vlx
