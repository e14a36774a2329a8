#include "app/rename/sidecars/sidecar_names.h"

#include "app/platform/file_ops/file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {

VideoName videoNameOf(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path)));
    return {info.absolutePath(), info.completeBaseName()};
}

bool startsWithStem(const QString& name, const QString& stem) {
    return name.size() > stem.size() + 1 && name.startsWith(stem, Qt::CaseSensitive) &&
           name.at(stem.size()) == QLatin1Char('.');
}

StemListing regularFilesNamedAfter(const QString& folder, const QString& stem) {
    StemListing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(QByteArray(entry->d_name));
        if (startsWithStem(name, stem)) names << name;
        errno = 0;
    }
    listing.error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const QString& name : std::as_const(names)) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (fileSystemCalls().lstat(path, info) == 0 && S_ISREG(info.st_mode)) listing.regularFiles << name;
    }
    return listing;
}

}  // namespace vlx
