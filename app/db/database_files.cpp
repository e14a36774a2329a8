#include "app/db/database_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vlx {

const QStringList& databaseCompanionSuffixes() {
    static const QStringList suffixes{QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

Result<void> renameFile(const QString& from, const QString& to) {
    QFile file(from);
    if (!file.rename(to)) {
        return tl::make_unexpected(
            QStringLiteral("%1 could not be renamed to %2: %3").arg(from, to, file.errorString()));
    }
    return {};
}

Result<void> replaceFileWith(const QString& from, const QString& to) {
    // QFile's rename never replaces, and falls back to copy and delete.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return tl::make_unexpected(QStringLiteral("%1 could not take the place of %2: %3")
                                       .arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}

Result<void> removeOwnFileIfPresent(const QString& path) {
    if (!QFileInfo::exists(path) || QFile::remove(path)) return {};
    return tl::make_unexpected(QStringLiteral("%1 could not be removed").arg(path));
}

Result<void> moveCompanions(const QString& from, const QString& to) {
    QStringList moved;
    for (const QString& suffix : databaseCompanionSuffixes()) {
        if (!QFileInfo::exists(from + suffix)) continue;
        if (auto done = renameFile(from + suffix, to + suffix); !done) {
            for (const QString& back : moved) (void)renameFile(to + back, from + back);
            return done;
        }
        moved << suffix;
    }
    return {};
}

}  // namespace vlx
