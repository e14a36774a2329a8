#include "app/backups/library/backup_folder_listing.h"

#include "app/backups/library/backup_folder_names.h"
#include "app/core/untrusted_json.h"
#include "app/platform/system_error_text.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vlx {

namespace {

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Result<QStringList> listBackupFolders(const QString& parent) {
    DIR* dir = ::opendir(QFile::encodeName(parent).constData());
    if (dir == nullptr) {
        // A path that is, or runs through, a file names no folder and so
        // holds no backups, like a missing one; whoever writes there next
        // meets the real problem.
        if (errno == ENOENT || errno == ENOTDIR) return QStringList{};
        return tl::make_unexpected(systemErrorText(errno));
    }
    QStringList names;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(QLatin1String(kBackupFolderPrefix))) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
        names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), backupFolderNewerThan);
    const QDir base(parent);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : std::as_const(names)) paths << base.filePath(name);
    return paths;
}

std::optional<BackupExportFile> findExportFile(const QString& folder) {
    const QDir dir(folder);
    if (const QString plain = dir.filePath(QLatin1String(kPlainExportFileName)); isRegularFile(plain)) {
        return BackupExportFile{plain, false};
    }
    if (const QString sealed = dir.filePath(QLatin1String(kEncryptedExportFileName)); isRegularFile(sealed)) {
        return BackupExportFile{sealed, true};
    }
    return std::nullopt;
}

std::optional<QString> findPreviousBackup(const QString& parent) {
    const auto folders = listBackupFolders(parent);
    if (!folders) {
        qWarning().noquote() << QStringLiteral("Backup diff: could not list %1: %2").arg(parent, folders.error());
        return std::nullopt;
    }
    for (const QString& folder : *folders) {
        if (findExportFile(folder)) return folder;
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> readBackupManifest(const QString& folder) {
    const QString path = QDir(folder).filePath(QLatin1String(kBackupManifestFileName));
    QFile file(path);
    if (!isRegularFile(path) || file.size() > kMaxBackupManifestFileBytes || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    auto manifest = parseUntrustedJson<nlohmann::ordered_json>(file.read(kMaxBackupManifestFileBytes + 1));
    if (!manifest.is_object()) return std::nullopt;
    return manifest;
}

}  // namespace vlx
