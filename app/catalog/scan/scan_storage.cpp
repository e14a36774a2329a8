#include "app/catalog/scan/scan_storage.h"

#include "app/core/storage_problem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <dirent.h>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <thread>

namespace vlx {
namespace {

// Decodes the octal escapes of a mountinfo field ("\040" for a blank, "\011"
// for a tab, "\012" for a line feed, "\134" for a backslash).
QString unescapeMountField(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            bytes +=
                static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return QFile::decodeName(bytes);
}

bool holds(const QString& mountPoint, const QString& path) {
    if (mountPoint == QLatin1String("/")) return true;
    return path.startsWith(mountPoint) && (path.size() == mountPoint.size() || path.at(mountPoint.size()) == u'/');
}

StorageProbeAnswer probeNow(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        switch (errno) {
            case EACCES:
            case EPERM:
                return StorageProbeAnswer::denied;
            case ENOENT:
            case ENOTDIR: {
                const QStorageInfo storage(QFileInfo(path).absolutePath());
                return storage.isValid() && storage.isReady() ? StorageProbeAnswer::missing
                                                              : StorageProbeAnswer::anchorMissing;
            }
            default:
                return StorageProbeAnswer::failed;
        }
    }
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) {
            any = true;
            break;
        }
    }
    ::closedir(dir);
    return any ? StorageProbeAnswer::ok : StorageProbeAnswer::empty;
}

}  // namespace

void KnownProblemStorageHealth::setProblems(std::vector<KnownStorageProblem> problems) {
    std::lock_guard lock(mutex_);
    problems_ = std::move(problems);
}

std::optional<KnownStorageProblem> KnownProblemStorageHealth::knownProblem(const QString& path) const {
    std::lock_guard lock(mutex_);
    std::vector<StorageProblem> folders;
    folders.reserve(problems_.size());
    for (const KnownStorageProblem& problem : problems_) {
        folders.push_back(StorageProblem::forFolder(problem.folder, PathStyle::Posix));
    }
    const std::optional<StorageProblem> hit = storageProblemForPath(path, folders);
    if (!hit) return std::nullopt;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (folders[i].canonicalPath == hit->canonicalPath) return problems_[i];
    }
    return std::nullopt;
}

StorageProbeAnswer KnownProblemStorageHealth::probeFolder(const QString& path) {
    return probeFolderWithin(path, std::chrono::seconds(6));
}

bool isNetworkFileSystem(const QByteArray& type) {
    static const char* const kinds[] = {
        "nfs",         "nfs4", "cifs", "smb3", "smbfs",     "fuse.sshfs",     "fuse.rclone", "davfs",
        "fuse.davfs2", "9p",   "afs",  "ceph", "glusterfs", "fuse.glusterfs", "ncpfs",       "fuse.smbnetfs"};
    for (const char* kind : kinds) {
        if (type == kind) return true;
    }
    return false;
}

std::vector<MountEntry> parseMountInfo(const QByteArray& text) {
    // "36 35 98:0 /root /mount/point rw,noatime master:1 - ext3 /dev/root rw": the
    // mount point is the fifth field, the type follows the "-" that ends the
    // optional fields.
    std::vector<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 8) continue;
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"), 6);
        if (separator < 0 || separator + 1 >= fields.size() || fields[4].isEmpty()) continue;
        const QString source = separator + 2 < fields.size() ? unescapeMountField(fields[separator + 2]) : QString();
        mounts.push_back({unescapeMountField(fields[4]), fields[separator + 1], source});
    }
    return mounts;
}

bool isOnNetworkMount(const QString& path, const QByteArray& mountInfo) {
    const QString trimmed = path.trimmed();
    if (!QDir::isAbsolutePath(trimmed)) return false;
    const QString cleaned = QDir::cleanPath(trimmed);
    const MountEntry* deepest = nullptr;
    const std::vector<MountEntry> mounts = parseMountInfo(mountInfo);
    for (const MountEntry& mount : mounts) {
        if (!holds(mount.mountPoint, cleaned)) continue;
        if (!deepest || mount.mountPoint.size() >= deepest->mountPoint.size()) deepest = &mount;
    }
    return deepest && isNetworkFileSystem(deepest->fileSystemType);
}

bool isNetworkLocation(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1String("\\\\"))) return true;
    if (!QDir::isAbsolutePath(trimmed)) return false;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    return isOnNetworkMount(trimmed, table.readAll());
}

StorageProbeAnswer probeFolderWithin(const QString& path, std::chrono::milliseconds limit) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<StorageProbeAnswer> answer;
    };
    auto shared = std::make_shared<Shared>();
    try {
        // A folder on a hung share can block its reader indefinitely; the
        // worker is detached so that the scan does not wait for it.
        std::thread([shared, path] {
            const StorageProbeAnswer answer = probeNow(path);
            std::lock_guard lock(shared->mutex);
            shared->answer = answer;
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return StorageProbeAnswer::failed;
    }
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->answer.has_value(); })) {
        return StorageProbeAnswer::timedOut;
    }
    return *shared->answer;
}

}  // namespace vlx
