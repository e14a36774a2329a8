/*
 * Cuts path texts with index scans that treat a run of separators as one cut; parentPath is a thin
 * copy over parentPathView, so both keep the same rules.
 */
#include "app/catalog/names/path_text.h"

#include "app/core/file_name_split.h"

namespace vlx {

QStringList pathSegments(const QString& path) {
    QStringList segments;
    qsizetype start = 0;
    // Runs one step past the end so that the last segment is closed like the others; i > start
    // drops the empty ones, so "a//b/" gives "a" and "b".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isPathSeparator(path[i])) {
            if (i > start) segments << path.mid(start, i - start);
            start = i + 1;
        }
    }
    return segments;
}

QString lastPathSegment(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && isPathSeparator(path[end - 1])) --end;
    qsizetype start = end;
    while (start > 0 && !isPathSeparator(path[start - 1])) --start;
    return path.mid(start, end - start);
}

QString parentPath(const QString& path) {
    const QStringView parent = parentPathView(path);
    return parent.isNull() ? QString() : parent.toString();
}

QStringView parentPathView(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && isPathSeparator(path[end - 1])) --end;
    while (end > 0 && !isPathSeparator(path[end - 1])) --end;
    if (end == 0) return {};
    qsizetype cut = end;
    while (cut > 0 && isPathSeparator(path[cut - 1])) --cut;
    // "/x.mkv" ends with cut 0, and the one character kept is the root separator.
    return QStringView(path).left(cut == 0 ? 1 : cut);
}

QString withoutExtension(const QString& fileName) {
    if (fileName == QStringLiteral("..")) return fileName;
    return fileStemOf(fileName);
}

}  // namespace vlx
