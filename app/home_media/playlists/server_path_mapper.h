#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// Turns a library path into the path a media server sees its file under: the
// part below the longest library root that holds it (the whole path, or the
// path continued by a separator) is joined to the connection's media path
// prefix. A blank prefix, or a path under no root, is sent as it stands.
// Windows-style roots ("D:\TV") match without regard to letter case; POSIX
// roots match exactly, since "/m/Trip" and "/m/trip" are two folders there.
class ServerPathMapper {
public:
    ServerPathMapper(QString mediaPathPrefix, QStringList rootPaths);

    QString map(const QString& path) const;

private:
    QString prefix_;
    QStringList roots_;  // with "/" separators, no trailing separator
};

}  // namespace vlx
