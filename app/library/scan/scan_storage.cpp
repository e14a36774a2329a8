#include "app/library/scan/scan_storage.h"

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

bool isNetworkFileSystem(const QByteArray& type) {
    static const char* const kinds[] = {
        "nfs",         "nfs4", "cifs", "smb3", "smbfs",     "fuse.sshfs",     "fuse.rclone", "davfs",
        "fuse.davfs2", "9p",   "afs",  "ceph", "glusterfs", "fuse.glusterfs", "ncpfs",       "fuse.smbnetfs"};
    for (const char* kind : kinds) {
        if (type == kind) return true;
    }
    return false;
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

bool isNetworkLocation(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1String("\\\\"))) return true;
    if (!QDir::isAbsolutePath(trimmed)) return false;
    const QStorageInfo storage(trimmed);
    return storage.isValid() && isNetworkFileSystem(storage.fileSystemType());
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
