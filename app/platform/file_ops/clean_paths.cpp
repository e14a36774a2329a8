#include "app/platform/file_ops/clean_paths.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

bool isCleanAbsolutePath(QStringView path) {
    const qsizetype size = path.size();
    if (size < 2 || path.front() != QLatin1Char('/') || path.back() == QLatin1Char('/')) return false;
    // One pass: each part runs from just after a "/" to the next "/" or the
    // end, and is neither empty, "." nor "..".
    const QChar* text = path.data();
    qsizetype start = 1;
    for (qsizetype i = 1; i <= size; ++i) {
        if (i < size && text[i] != QLatin1Char('/')) continue;
        const qsizetype length = i - start;
        if (length == 0) return false;
        if (text[start] == QLatin1Char('.') && (length == 1 || (length == 2 && text[start + 1] == QLatin1Char('.'))))
            return false;
        start = i + 1;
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
