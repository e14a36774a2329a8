/*
 * Compares library paths and derives new ones from them. The comparing functions normalise first,
 * whereas pathBelowRoot and speechBoostOutputPath cut the text as given and so keep its spelling.
 */
#include "app/catalog/library_paths.h"

#include "app/catalog/names/path_text.h"
#include "app/core/path_style.h"
#include "app/core/storage_problem.h"
#include "app/db/queries/folder_scope.h"

#include <QDir>

namespace vlx {

QString pathCompareKey(const QString& path) {
    if (pathStyleOf(path) == PathStyle::Windows) return canonicalizeInStyle(path, PathStyle::Windows);
    // cleanPath works on the text alone: it does not look at the disk, follow links or make a
    // relative path absolute.
    return QDir::cleanPath(path);
}

std::optional<QString> rootContainingPath(const QString& path, const QStringList& roots) {
    if (path.isEmpty()) return std::nullopt;
    for (const QString& root : roots) {
        if (root.isEmpty()) continue;
        // The root's style is applied to both sides, so the two forms are comparable. The matching
        // root is returned as written in the list, and of two nested roots the earlier one wins.
        const PathStyle style = pathStyleOf(root);
        const QString canonicalRoot = canonicalizeInStyle(root, style);
        const QString canonical = canonicalizeInStyle(path, style);
        if (canonical == canonicalRoot || canonical.startsWith(folderPrefix(canonicalRoot, style))) return root;
    }
    return std::nullopt;
}

QString pathBelowRoot(const QString& path, const QString& rootPath) {
    QString root = rootPath;
    while (root.size() > 1 && (root.endsWith(u'/') || root.endsWith(u'\\'))) root.chop(1);
    if (root.isEmpty() || !path.startsWith(root)) return path;
    if (root.size() == path.size()) return QString();
    // A root such as "/" ends in its separator; the part below keeps it.
    if (root.endsWith(u'/') || root.endsWith(u'\\')) return path.mid(root.size() - 1);
    // The path is longer than the root here, so the index is in range. For "/media/TV2/x" and root
    // "/media/TV" the next character is "2", and the whole path comes back.
    const QChar next = path[root.size()];
    return next == u'/' || next == u'\\' ? path.mid(root.size()) : path;
}

std::optional<QString> speechBoostOutputPath(const QString& sourcePath) {
    // With no separator both searches give -1, so the folder is empty and the name is the whole
    // text.
    const qsizetype cut = std::max(sourcePath.lastIndexOf(QLatin1Char('/')), sourcePath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = sourcePath.left(cut + 1);
    const QString name = sourcePath.mid(cut + 1);
    const QString stem = withoutExtension(name);
    const QString extension = name.mid(stem.size());
    // A name that only ends in a dot has no extension to keep after the marker.
    if (extension.size() < 2) return std::nullopt;
    return folder + stem + QStringLiteral(".speech_boost") + extension;
}

}  // namespace vlx
