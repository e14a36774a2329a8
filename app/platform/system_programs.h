#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx::platform {

// The folders the system's own programs (lsblk, xdg-open) are run from. PATH
// is never searched: a folder that a user, a shell profile or a downloaded
// file put early in PATH must not be able to stand in for a system program.
QStringList systemProgramFolders();

// A regular file this process may run; a folder, a FIFO or a device node with
// a program's name is not the program.
bool isRunnableFile(const QString& path);

// The absolute path of the program in the first of `folders` that holds it,
// or none.
std::optional<QString> systemProgramPath(const QString& name, const QStringList& folders = systemProgramFolders());

}  // namespace vlx::platform
