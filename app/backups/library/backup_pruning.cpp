#include "app/backups/library/backup_pruning.h"

#include "app/backups/library/backup_folder_listing.h"
#include "app/backups/library/backup_folder_names.h"
#include "app/backups/library/backup_signature.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/system_error_text.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vlx {

namespace {

struct Candidate {
    QString folder;
    qint64 rankMs = 0;  // the recorded time, else the date of its signed manifest
};

bool isBackupFileName(const QString& name) {
    const QString partial = QLatin1String(kPartialFileSuffix);
    for (const char* own : {kPlainExportFileName, kEncryptedExportFileName, kBackupManifestFileName}) {
        const QString base = QLatin1String(own);
        if (name == base || name == base + partial) return true;
    }
    return false;
}

// The entries of a folder that may be removed with it; nothing when the
// folder holds anything else (or cannot be read: `error` says why).
std::optional<QStringList> ownEntriesOf(const QString& folder, QString& error) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = systemErrorText(errno);
        return std::nullopt;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        error = systemErrorText(errno);
        ::close(fd);
        return std::nullopt;
    }
    QStringList names;
    bool onlyOwn = true;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..") continue;
        struct stat info {};
        const QString name = QFile::decodeName(raw);
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            !isBackupFileName(name)) {
            onlyOwn = false;
            break;
        }
        names << name;
    }
    ::closedir(dir);
    if (!onlyOwn) return std::nullopt;
    return names;
}

}  // namespace

QString backupFolderKey(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

bool removeBackupFolder(const QString& folder) {
    QString error;
    const auto entries = ownEntriesOf(folder, error);
    if (!entries) {
        if (error.isEmpty()) {
            qInfo().noquote() << QStringLiteral("Backup prune: %1 holds other files; left in place").arg(folder);
        } else {
            qWarning().noquote() << QStringLiteral("Backup prune: could not remove %1: %2").arg(folder, error);
        }
        return false;
    }
    for (const QString& name : *entries) {
        const RemovalResult removed = removeFile(QDir(folder).filePath(name));
        if (removed.outcome != RemovalOutcome::Removed && removed.outcome != RemovalOutcome::Absent) {
            qWarning().noquote()
                << QStringLiteral("Backup prune: could not remove %1: %2").arg(folder, removed.message);
            return false;
        }
    }
    const EmptyFolderRemovalResult gone = removeEmptyFolder(folder);
    if (gone.outcome != EmptyFolderOutcome::Removed) {
        qWarning().noquote() << QStringLiteral("Backup prune: could not remove %1: %2").arg(folder, gone.message);
        return false;
    }
    return true;
}

QStringList pruneScheduledBackups(const QString& parentFolder, const QString& newBackupPath,
                                  const std::vector<RecordedBackup>& recorded,
                                  const std::optional<QByteArray>& signatureKey) {
    const auto folders = listBackupFolders(parentFolder);
    if (!folders) {
        qWarning().noquote()
            << QStringLiteral("Backup prune: could not list %1: %2").arg(parentFolder, folders.error());
        return {};
    }
    std::map<QString, qint64> recordedAt;
    for (const RecordedBackup& backup : recorded) {
        if (backup.madeAt.isValid()) recordedAt[backupFolderKey(backup.folder)] = backup.madeAt.toMSecsSinceEpoch();
    }
    std::vector<Candidate> candidates;
    for (const QString& folder : *folders) {
        const auto manifest = readBackupManifest(folder);
        if (!manifest) continue;
        const auto trigger = manifest->find("trigger");
        const auto created = manifest->find("createdAt");
        if (trigger == manifest->end() || *trigger != "scheduled" || created == manifest->end() ||
            !created->is_string())
            continue;
        const QDateTime createdAt =
            QDateTime::fromString(QString::fromStdString(created->get<std::string>()), Qt::ISODateWithMs);
        if (!createdAt.isValid()) continue;
        if (const auto at = recordedAt.find(backupFolderKey(folder)); at != recordedAt.end()) {
            candidates.push_back({folder, at->second});
        } else if (signatureKey && isSignedBackupManifest(*manifest, QFileInfo(folder).fileName(), *signatureKey)) {
            candidates.push_back({folder, createdAt.toMSecsSinceEpoch()});
        } else {
            qInfo().noquote() << QStringLiteral("Backup prune: %1 is not a backup VLX made here (neither its record "
                                                "nor its signature names it); left in place")
                                     .arg(folder);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rankMs > b.rankMs; });
    QStringList removed;
    const QString keep = backupFolderKey(newBackupPath);
    for (std::size_t i = kKeptScheduledBackups; i < candidates.size(); ++i) {
        const QString& folder = candidates[i].folder;
        const QString key = backupFolderKey(folder);
        if (key == keep) continue;
        if (removeBackupFolder(folder)) removed << key;
    }
    return removed;
}

}  // namespace vlx
