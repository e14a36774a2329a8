#pragma once

#include <QString>

namespace vlx {

// Makes every rename, move, copy, rewrite and removal of the file-operations
// layer ask the process-wide path access guard (protected system folders
// first, then the allowed folders) before it touches a path. Start-up calls
// it before any service that changes files is made. From then on the
// program's own folders (those of `appDataFolder`) are allowed, so a pending
// factory reset can finish before the database opens; the user's folders are
// allowed only once `collectAllowedRoots` has read them from the database.
void guardFileOperations(const QString& appDataFolder);

}  // namespace vlx
