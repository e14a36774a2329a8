#include "app/trash/originals/originals_disk.h"

#include "app/platform/file_ops/file_system_calls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace vlx {

PathState pathState(const QString& path) {
    struct stat info {};
    const int looked = fileSystemCalls().lstat(QFile::encodeName(path), info);
    if (looked == ENOENT || looked == ENOTDIR) return PathState::Nothing;
    if (looked != 0) return PathState::Unreadable;
    return S_ISREG(info.st_mode) ? PathState::RegularFile : PathState::SomethingElse;
}

bool folderOfPathExists(const QString& path) {
    // A library folder may itself be a link to a folder: it is followed here.
    return QFileInfo(QFileInfo(path).path()).isDir();
}

QString notConnectedText(const QString& path) {
    return QStringLiteral("The folder of \"%1\" is not there (is its drive connected?), so nothing was changed.")
        .arg(path);
}

}  // namespace vlx
