#include "app/db/database_files.h"

#include "app/platform/file_ops/file_removal.h"

#include <QFile>
#include <QFileInfo>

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

Result<void> removeOwnFileIfPresent(const QString& path) {
    const RemovalResult removed = removeFile(path);
    if (removed.outcome == RemovalOutcome::Removed || removed.outcome == RemovalOutcome::Absent) return {};
    return tl::make_unexpected(QStringLiteral("%1 could not be removed: %2").arg(path, removed.message));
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
