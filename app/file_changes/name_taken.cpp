/*
 * Decides from the file system whether a rename would meet another file, by comparing the device
 * and inode found at the target name with the source's.
 */
#include "app/file_changes/name_taken.h"

#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QFile>

#include <sys/stat.h>
#include <cerrno>

namespace vlx {

bool isNameTakenByOtherFile(const QString& sourcePath, const QString& targetPath) {
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat targetInfo {};
    // Only ENOENT means the name is free; another error, such as a folder that may not be
    // searched, counts as taken.
    if (::lstat(target.constData(), &targetInfo) != 0) return errno != ENOENT;
    const std::optional<FileIdentity> source = fileIdentity(sourcePath);
    return !source || !(*source == FileIdentity{targetInfo.st_dev, targetInfo.st_ino});
}

NameTakenNotice nameTakenNotice(const QString& newName) {
    return {nameTakenMessage(newName), QStringLiteral("Rename or move that file first, then try again.")};
}

}  // namespace vlx
