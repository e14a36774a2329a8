#pragma once

#include <QString>

namespace vlx {

// What lies at a path, by lstat: a link is a link, never what it points to.
enum class PathState { RegularFile, Nothing, SomethingElse, Unreadable };
PathState pathState(const QString& path);

// Whether the folder that holds `path` is there. On Linux an unplugged
// drive's mount folder vanishes (or is left empty), so a missing file whose
// folder is gone is not taken as deleted.
bool folderOfPathExists(const QString& path);

// "The drive or folder of "<path>" is not connected, so nothing was changed."
QString notConnectedText(const QString& path);

}  // namespace vlx
