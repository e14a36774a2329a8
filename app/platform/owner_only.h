#pragma once

#include <QString>

#include "app/base/result.h"

namespace vlx::platform {

// The program's own folders and files (the application-data, support, config
// and cache folders, the database and its journals) hold the library, its
// secrets' companions and the user's history: on a shared machine no other
// account may read them. Never used on a user's media files.

// Takes the group's and others' permissions off an existing file or folder.
// Nothing to do for one that is missing or already private; a link is left
// as it is, never followed. The error names the path and the reason.
Result<void> restrictToOwner(const QString& path);

// Creates the folder when it is missing (its missing parents as the system
// makes them, the folder itself 0700) and restricts an existing one to its
// owner. Fails only when there is no folder afterwards: a folder that cannot
// be restricted (a file system without owners' permissions) is still used,
// and that is logged.
Result<void> makePrivateFolder(const QString& path);

}  // namespace vlx::platform
