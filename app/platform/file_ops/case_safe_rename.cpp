#include "app/platform/file_ops/case_safe_rename.h"

#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {
namespace {

constexpr qsizetype kMaxNameBytes = 255;

bool isPlainEntryName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

qint64 nowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

RenameResult failedWith(QString message) {
    return {RenameOutcome::Failed, 0, std::move(message)};
}

}  // namespace

bool folderListsExactly(const QString& folder, const QString& name) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    const QByteArray wanted = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

Result<void> checkNameFreeInFolder(const QString& filePath, const QString& newName) {
    if (!isPlainEntryName(newName)) {
        return tl::make_unexpected(QStringLiteral("\"%1\" cannot be a file name, so nothing was renamed.").arg(newName));
    }
    const QString target = QFileInfo(filePath).absolutePath() + QLatin1Char('/') + newName;
    struct stat targetInfo {};
    if (fileSystemCalls().lstat(QFile::encodeName(target), targetInfo) == ENOENT) return {};
    // A target that cannot be looked at counts as taken; the file's own entry
    // (its name in another letter case on a folder that ignores case) is free.
    const std::optional<FileIdentity> own = fileIdentity(filePath);
    if (own && *own == FileIdentity{targetInfo.st_dev, targetInfo.st_ino}) return {};
    return tl::make_unexpected(nameTakenMessage(newName));
}

QString caseChangeTemporaryPath(const QString& target, qint64 microseconds) {
    const QFileInfo info(target);
    const QString digits = QString::number(microseconds);
    const QString longName = info.fileName() + QStringLiteral(".vlxcase") + digits + QStringLiteral(".tmp");
    const QString name = QFile::encodeName(longName).size() <= kMaxNameBytes
                             ? longName
                             : QStringLiteral(".vlxcase-") + digits + QStringLiteral(".tmp");
    return info.absolutePath() + QLatin1Char('/') + name;
}

RenameResult renameCaseSafe(const QString& source, const QString& target) {
    if (const auto access = checkFileOperationAccess(source, target); !access)
        return {RenameOutcome::Failed, EACCES, access.error()};
    const QFileInfo sourceInfo(QDir::cleanPath(source));
    const QFileInfo targetInfo(QDir::cleanPath(target));
    if (sourceInfo.absolutePath() != targetInfo.absolutePath()) {
        return failedWith(QStringLiteral("\"%1\" and \"%2\" are not in one folder").arg(source, target));
    }
    if (!isPlainEntryName(targetInfo.fileName())) {
        return failedWith(QStringLiteral("\"%1\" cannot be a file name").arg(targetInfo.fileName()));
    }
    const auto sourceIdentity = fileIdentity(source);
    if (!sourceIdentity) return {RenameOutcome::Failed, ENOENT, QStringLiteral("\"%1\" is not there").arg(source)};
    const auto targetIdentity = fileIdentity(target);
    if (!targetIdentity) return renameNoReplace(source, target);
    if (targetIdentity != sourceIdentity) {
        return {RenameOutcome::Taken, EEXIST, nameTakenMessage(targetInfo.fileName())};
    }
    if (sourceInfo.absoluteFilePath() == targetInfo.absoluteFilePath()) return {RenameOutcome::Done, 0, {}};

    const QString temporary = caseChangeTemporaryPath(target, nowMicroseconds());
    RenameResult first = renameNoReplace(source, temporary);
    if (first.outcome == RenameOutcome::Taken) {
        // Something holds the temporary name, not the target: not a conflict of the caller's name.
        return {RenameOutcome::Failed, first.error,
                QStringLiteral("The temporary name \"%1\" is in use; nothing was renamed").arg(temporary)};
    }
    if (first.outcome != RenameOutcome::Done) return first;
    crashPoint("case-between-steps");
    RenameResult second = renameNoReplace(temporary, target);
    if (second.outcome != RenameOutcome::Done) {
        if (renameNoReplace(temporary, source).outcome != RenameOutcome::Done) {
            second.message += QStringLiteral(" The file was left as \"%1\".").arg(temporary);
        }
        return second;
    }
    if (!folderListsExactly(targetInfo.absolutePath(), targetInfo.fileName())) {
        return failedWith(QStringLiteral("The folder kept another spelling of \"%1\"").arg(targetInfo.fileName()));
    }
    return second;
}

}  // namespace vlx
