#pragma once

#include <QFileInfo>
#include <QString>

namespace vlx {

// A path taken apart or put together as text; nothing here touches the disk.

// The folder part as QFileInfo reads it: "/a/b.mkv" gives "/a", "/b.mkv"
// gives "/", a bare "b.mkv" gives "." (where parentFolderOf gives "").
inline QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

// The folder a file sits in: the text before its last "/" ("/" for a file at
// the top of the file system), empty without one. Names may hold "\" here.
inline QString parentFolderOf(const QString& filePath) {
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    return slash == 0 ? QStringLiteral("/") : filePath.left(slash);
}

// The last part: "/a/b.mkv" gives "b.mkv", "/a/" gives "". Read from the
// text alone (as QFileInfo reads it, without making one): a batch takes the
// names of tens of thousands of paths apart.
inline QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// `name` inside `folder`, with one "/" between them whether or not `folder`
// ends with one.
inline QString childPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace vlx
