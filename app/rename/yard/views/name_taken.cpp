#include "app/rename/yard/views/name_taken.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>

namespace vlx {

bool isNameTakenByOtherFile(const QString& sourcePath, const QString& targetPath) {
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat targetInfo {};
    if (::lstat(target.constData(), &targetInfo) != 0) return errno != ENOENT;
    const QByteArray source = QFile::encodeName(sourcePath);
    struct stat sourceInfo {};
    if (::lstat(source.constData(), &sourceInfo) != 0) return true;
    return sourceInfo.st_dev != targetInfo.st_dev || sourceInfo.st_ino != targetInfo.st_ino;
}

NameTakenNotice nameTakenNotice(const QString& newName) {
    return {QStringLiteral("Another file is already called \"") + newName +
                QStringLiteral("\" in that folder, so nothing was renamed."),
            QStringLiteral("Rename or move that file first, then try again.")};
}

}  // namespace vlx
