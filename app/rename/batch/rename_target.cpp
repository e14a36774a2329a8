#include "app/rename/batch/rename_target.h"

#include "app/library/scan/file_kinds.h"
#include "app/rename/naming/folder_layouts.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool layoutFolderIsPlain(const QString& folder) {
    if (folder.contains(QChar(0))) return false;
    for (const QString& segment : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"." || segment == u"..") return false;
    }
    return !folder.startsWith(u'/');
}

bool movesIntoLayoutFolder(const MediaItem& item, const OrganiseLayoutChoice& layouts) {
    return layoutMovesKind(layouts, item.type) && item.destinationPath && !item.destinationPath->isEmpty();
}

QString itemFolder(const MediaItem& item) {
    return canonicalLibraryPath(QFileInfo(item.originalPath).path());
}

// The deepest folder on the way to `path` that exists, with links resolved.
QString realExistingFolder(const QString& path) {
    QString folder = QFileInfo(path).path();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return {};
        folder = parent;
    }
    return QFileInfo(folder).canonicalFilePath();
}

}  // namespace

QString targetEscapesFolderMessage() {
    return QStringLiteral("Target path escapes source directory — possible path traversal");
}

std::optional<QString> renameTargetPath(const MediaItem& item, const OrganiseLayoutChoice& layouts) {
    if (!item.newName || item.newName->isEmpty()) return std::nullopt;
    QString target = itemFolder(item) + u'/';
    if (movesIntoLayoutFolder(item, layouts)) target += *item.destinationPath + u'/';
    return canonicalLibraryPath(target + *item.newName);
}

bool targetStaysInFolder(const MediaItem& item, const OrganiseLayoutChoice& layouts) {
    if (!item.newName || !isPlainName(*item.newName)) return false;
    if (movesIntoLayoutFolder(item, layouts) && !layoutFolderIsPlain(*item.destinationPath)) return false;
    const std::optional<QString> target = renameTargetPath(item, layouts);
    if (!target) return false;
    const QString folder = itemFolder(item);
    if (!isInsideFolder(*target, folder)) return false;
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realParent = realExistingFolder(*target);
    if (realFolder.isEmpty() || realParent.isEmpty()) return false;
    return realParent == realFolder || isInsideFolder(realParent, realFolder);
}

}  // namespace vlx
