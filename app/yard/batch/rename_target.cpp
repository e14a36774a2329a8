/*
 * Works out where a renamed file goes and whether that place stays inside the file's own folder.
 * `targetStaysInFolder` checks the text first, name, layout folder and joined path, and only then
 * the disk, where links are resolved through the caller's `realFolders` cache.
 */
#include "app/yard/batch/rename_target.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/naming/folder_layouts.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool layoutFolderIsPlain(const QString& folder) {
    if (folder.contains(QChar(0))) return false;
    // Empty segments are skipped, so "Shows//S01" is read as "Shows" and "S01".
    for (const QString& segment : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"." || segment == u"..") return false;
    }
    return !folder.startsWith(u'/');
}

bool movesIntoLayoutFolder(const MediaItem& item, const OrganiseLayoutChoice& layouts) {
    return layoutMovesKind(layouts, item.type.value()) && item.destinationPath && !item.destinationPath->isEmpty();
}

QString itemFolder(const MediaItem& item) {
    return canonicalLibraryPath(QFileInfo(item.originalPath).path());
}

// The folder with links resolved; empty when it is not an existing folder.
QString realFolderOf(const QString& folder, RealFolderCache& realFolders) {
    const auto known = realFolders.constFind(folder);
    if (known != realFolders.cend()) return *known;
    const QFileInfo info(folder);
    const QString real = info.isDir() ? info.canonicalFilePath() : QString();
    // A missing folder is remembered too, as an empty path, so one created later still counts as
    // missing for as long as this cache is kept.
    realFolders.insert(folder, real);
    return real;
}

// The deepest folder on the way to `path` that exists, with links resolved.
QString realExistingFolder(const QString& path, RealFolderCache& realFolders) {
    // For "/lib/a/Shows/S01/n.mkv" with only "/lib/a" on disk, this tries "S01", then "Shows", and
    // stops at "/lib/a".
    for (QString folder = QFileInfo(path).path();;) {
        const QString real = realFolderOf(folder, realFolders);
        if (!real.isEmpty()) return real;
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent; without this test the walk would never end.
        if (parent == folder) return {};
        folder = parent;
    }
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

bool targetStaysInFolder(const MediaItem& item, const OrganiseLayoutChoice& layouts, RealFolderCache& realFolders) {
    if (!item.newName || !isPlainName(*item.newName)) return false;
    if (movesIntoLayoutFolder(item, layouts) && !layoutFolderIsPlain(*item.destinationPath)) return false;
    const std::optional<QString> target = renameTargetPath(item, layouts);
    if (!target) return false;
    const QString folder = itemFolder(item);
    // Compares the paths as text only; a link on the way is not noticed until the real folders are
    // compared below.
    if (!isInsideFolder(*target, folder)) return false;
    const QString realFolder = realFolderOf(folder, realFolders);
    const QString realParent = realExistingFolder(*target, realFolders);
    // A folder that cannot be resolved refuses the target.
    if (realFolder.isEmpty() || realParent.isEmpty()) return false;
    // Equality covers a file that stays directly in its folder, or whose layout folders do not
    // exist yet. If "/lib/a/Shows" links to "/other", the real parent is "/other" and the target
    // is refused.
    return realParent == realFolder || isInsideFolder(realParent, realFolder);
}

}  // namespace vlx
