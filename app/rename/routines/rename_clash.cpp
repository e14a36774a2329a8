/*
 * Decides whether a new name is free by comparing what is at the target path with the file itself,
 * by identity and not by spelling; an unchanged path returns before the disk is asked.
 */
#include "app/rename/routines/rename_clash.h"

#include "app/platform/file_ops/file_identity.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

std::optional<QString> renameClashMessage(const QString& currentPath, const QString& newName) {
    const QString current = QDir::cleanPath(currentPath);
    const QString target = QDir::cleanPath(QFileInfo(current).dir().filePath(newName));
    if (target == current) return std::nullopt;
    const std::optional<FileIdentity> there = fileIdentity(target);
    if (!there || there == fileIdentity(current)) return std::nullopt;
    return QStringLiteral("Another file is already called \"") + newName +
           QStringLiteral("\" in that folder, so nothing was renamed.");
}

}  // namespace vlx
