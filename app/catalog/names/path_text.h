#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vlx {

// Path texts as the identification engine reads them: either "/" or "\" separates, and a path
// is only text (nothing here touches the disk).

// Whether the character separates path segments.
inline bool isPathSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

// The segments between runs of separators, empty ones dropped.
QStringList pathSegments(const QString& path);

// The last non-empty segment (the file name of a file path).
QString lastPathSegment(const QString& path);

// The path without its last segment and the separators before it: "D:\TV\x.mkv" -> "D:\TV",
// "/x.mkv" -> "/", "x.mkv" -> "".
QString parentPath(const QString& path);
// parentPath as a view into the path; a null view where parentPath is a null string.
QStringView parentPathView(const QString& path);

// A file name without its extension: the text before the last ".", unless that dot is the
// first character (".hidden") or the name is "..".
QString withoutExtension(const QString& fileName);

}  // namespace vlx
