#include "app/platform/file_ops/clean_paths.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

bool isCleanAbsolutePath(QStringView path) {
    if (path.size() < 2 || path.front() != QLatin1Char('/') || path.back() == QLatin1Char('/')) return false;
    // Each part runs from just after a "/" to the next "/" or the end.
    qsizetype start = 1;
    while (start <= path.size()) {
        qsizetype end = path.indexOf(QLatin1Char('/'), start);
        if (end < 0) end = path.size();
        const QStringView part = path.sliced(start, end - start);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
        start = end + 1;
    }
    return true;
}

QString cleanedPath(const QString& path) {
    return isCleanAbsolutePath(path) ? path : QDir::cleanPath(path);
}

QString cleanFolderOf(const QString& path) {
    if (!isCleanAbsolutePath(path)) return QFileInfo(QDir::cleanPath(path)).absolutePath();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace vlx
