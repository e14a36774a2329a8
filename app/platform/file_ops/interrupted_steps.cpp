#include "app/platform/file_ops/interrupted_steps.h"

#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace vlx {

namespace {

bool isRegularFile(const QString& path) {
    struct stat info {};
    return fileSystemCalls().lstat(QFile::encodeName(path), info) == 0 && S_ISREG(info.st_mode);
}

bool sameBytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)) return false;
    if (first.size() != second.size()) return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray left = first.read(kChunk);
        if (left.isEmpty() || left != second.read(kChunk)) return false;
    }
    return second.atEnd();
}

bool unlinkAndSync(const QString& path) {
    if (fileSystemCalls().unlink(QFile::encodeName(path)) != 0) return false;
    syncFolderOf(path);
    return true;
}

}  // namespace

bool removeExtraName(const QString& extraName, const QString& keptName, qint64 linksBefore) {
    if (!checkFileOperationAccess(extraName)) return false;
    const auto extra = fileIdentity(extraName);
    if (!extra) return true;
    struct stat info {};
    if (extra != fileIdentity(keptName) || fileSystemCalls().lstat(QFile::encodeName(extraName), info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    // The step's link adds one name; any other count means the names are not
    // (only) the step's doing. On a folder that ignores letter case two
    // spellings can name one entry: removing one would remove the file, so
    // both must be listed entries too.
    const QFileInfo extraInfo(extraName);
    const QFileInfo keptInfo(keptName);
    if (static_cast<qint64>(info.st_nlink) != linksBefore + 1) return false;
    if (extraInfo.absolutePath() == keptInfo.absolutePath()) {
        const QString folder = extraInfo.absolutePath();
        if (!folderListsExactly(folder, extraInfo.fileName()) || !folderListsExactly(folder, keptInfo.fileName())) {
            return false;
        }
    }
    return unlinkAndSync(extraName);
}

bool removeSourceOfFinishedCopy(const QString& source, const FileRecordFacts& original, const QString& copy,
                                const FileIdentity& copyIdentity) {
    if (!checkFileOperationAccess(source)) return false;
    const auto atSource = fileRecordFacts(source);
    if (!atSource) return true;
    if (atSource->identity != original.identity || atSource->size != original.size) return false;
    if (fileIdentity(copy) != copyIdentity || copyIdentity == original.identity) return false;
    if (!isRegularFile(source) || !isRegularFile(copy) || !sameBytes(source, copy)) return false;
    return unlinkAndSync(source);
}

int removeLeftoverPartialCopies(const QString& folder, const QSet<QString>& stillNeeded) {
    if (!checkFileOperationAccess(folder)) return 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".vlx-partial-*")},
                                                     QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (stillNeeded.contains(path)) continue;
        if (isRegularFile(path) && unlinkAndSync(path)) ++removed;
    }
    return removed;
}

std::optional<QString> findCaseChangeTemporary(const QString& target, const FileIdentity& identity) {
    const QFileInfo info(target);
    const QString longPrefix = info.fileName() + QStringLiteral(".vlxcase");
    // Names are matched by hand: a file name may hold wildcard characters.
    const QStringList names =
        QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const bool temporary = name.endsWith(QLatin1String(".tmp")) &&
                               (name.startsWith(longPrefix) || name.startsWith(QLatin1String(".vlxcase-")));
        if (!temporary) continue;
        const QString path = info.absolutePath() + QLatin1Char('/') + name;
        if (fileIdentity(path) == identity) return path;
    }
    return std::nullopt;
}

std::optional<QString> unreachableFolder(const QString& folder, std::optional<qint64> device) {
    const auto lookUp = [](const QString& path, struct stat& info) {
        return ::stat(QFile::encodeName(path).constData(), &info) == 0;
    };
    struct stat info {};
    QString missing = QDir::cleanPath(folder);
    if (lookUp(missing, info)) {
        if (!S_ISDIR(info.st_mode) || !device || static_cast<qint64>(info.st_dev) == *device) return std::nullopt;
        const bool empty = QDir(missing).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return empty ? std::optional(missing) : std::nullopt;
    }
    if (errno != ENOENT) return std::nullopt;
    for (;;) {
        const QString parent = QFileInfo(missing).path();
        if (parent == missing || lookUp(parent, info)) return missing;
        missing = parent;
    }
}

}  // namespace vlx
