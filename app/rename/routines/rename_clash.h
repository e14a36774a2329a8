#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Why giving the file at `currentPath` the name `newName` in its own folder
// would take another file's name: "Another file is already called "<new name>"
// in that folder, so nothing was renamed." when something (of any kind, a link
// not followed) is at the new path and it is not the current file itself; a
// name that only changes letter case on a folder that ignores case finds the
// file itself there and is no clash. Renames nothing; touches the disk.
std::optional<QString> renameClashMessage(const QString& currentPath, const QString& newName);

}  // namespace vlx
