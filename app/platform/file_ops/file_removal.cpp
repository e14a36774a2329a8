#include "app/platform/file_ops/file_removal.h"

#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/system_error_text.h"

#include <QFile>
#include <QList>

#include "app/base/result.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

// An open folder descriptor that closes itself.
class OpenFolder {
public:
    explicit OpenFolder(int fd) : fd_(fd) {}
    ~OpenFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The entry names of an open folder, read through a descriptor of its own so
// that the folder's descriptor stays usable for openat and unlinkat.
Result<QList<QByteArray>, int> entryNames(int folder) {
    const int listing = ::openat(folder, ".", kFolderFlags);
    if (listing < 0) return tl::make_unexpected(errno);
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        const int error = errno;
        ::close(listing);
        return tl::make_unexpected(error);
    }
    QList<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return tl::make_unexpected(error);
    return names;
}

class ContentsRemoval {
public:
    explicit ContentsRemoval(const QString& uncountedSuffix) : uncounted_(QFile::encodeName(uncountedSuffix)) {}

    // Empties the open folder `folder`, shown as `shown` in messages. False
    // after the first failure, which is kept in the result.
    bool empty(int folder, const QString& shown) {
        const auto names = entryNames(folder);
        if (!names) return fail(shown, names.error(), QStringLiteral("could not be listed"));
        for (const QByteArray& name : *names) {
            const QString entryShown = shown + QLatin1Char('/') + QFile::decodeName(name);
            struct stat info {};
            if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;
                return fail(entryShown, errno, QStringLiteral("could not be examined"));
            }
            if (S_ISDIR(info.st_mode)) {
                if (!emptyAndRemoveSubfolder(folder, name, entryShown)) return false;
                continue;
            }
            const int error = fileSystemCalls().unlinkAt(folder, name, 0);
            if (error == ENOENT) continue;
            if (error != 0) return fail(entryShown, error, QStringLiteral("could not be removed"));
            if (S_ISREG(info.st_mode) && (uncounted_.isEmpty() || !name.endsWith(uncounted_))) {
                ++result_.filesRemoved;
            }
        }
        return true;
    }

    bool fail(const QString& shown, int error, const QString& what) {
        result_.complete = false;
        result_.message = QStringLiteral("\"%1\" %2 (%3)").arg(shown, what, systemErrorText(error));
        return false;
    }

    FolderRemovalResult& result() { return result_; }

private:
    bool emptyAndRemoveSubfolder(int parent, const QByteArray& name, const QString& shown) {
        {
            const OpenFolder sub(::openat(parent, name.constData(), kFolderFlags));
            if (!sub.isOpen()) return fail(shown, errno, QStringLiteral("could not be opened"));
            if (!empty(sub.fd(), shown)) return false;
        }
        const int error = fileSystemCalls().unlinkAt(parent, name, AT_REMOVEDIR);
        if (error != 0 && error != ENOENT) return fail(shown, error, QStringLiteral("could not be removed"));
        return true;
    }

    QByteArray uncounted_;
    FolderRemovalResult result_;
};

// How one file is removed: a person's or the program's lasting file, its
// folder synced after, a link removed as itself; or a cache file, a link left
// alone and no sync.
enum class RemovalKind { lasting, cache };

RemovalResult removeOneFile(const QString& path, RemovalKind kind) {
    if (const auto access = checkFileOperationAccess(path); !access)
        return {RemovalOutcome::Failed, EACCES, access.error()};
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (const int error = fileSystemCalls().lstat(encoded, info); error != 0) {
        if (error == ENOENT || error == ENOTDIR) return {RemovalOutcome::Absent, 0, {}};
        return {RemovalOutcome::Failed, error, systemErrorText(error)};
    }
    if (!S_ISREG(info.st_mode) && !(S_ISLNK(info.st_mode) && kind == RemovalKind::lasting)) {
        return {RemovalOutcome::NotAFile, 0, QStringLiteral("\"%1\" is not a file").arg(path)};
    }
    const int error = fileSystemCalls().unlink(encoded);
    if (error == ENOENT) return {RemovalOutcome::Absent, 0, {}};
    if (error != 0) return {RemovalOutcome::Failed, error, systemErrorText(error)};
    if (kind == RemovalKind::lasting) syncFolderOf(path);
    return {RemovalOutcome::Removed, 0, {}};
}

}  // namespace

RemovalResult removeFile(const QString& path) {
    return removeOneFile(path, RemovalKind::lasting);
}

RemovalResult removeCacheFile(const QString& path) {
    return removeOneFile(path, RemovalKind::cache);
}

FolderRemovalResult removeFolderContents(const QString& folder, const QString& uncountedSuffix) {
    if (const auto access = checkFileOperationAccess(folder); !access) return {0, false, access.error()};
    ContentsRemoval removal(uncountedSuffix);
    const OpenFolder opened(::open(QFile::encodeName(folder).constData(), kFolderFlags));
    if (!opened.isOpen()) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR) {
            removal.result().complete = false;
            removal.result().message =
                QStringLiteral("\"%1\" is not a real folder (a link or a file), so nothing in it was removed")
                    .arg(folder);
        } else {
            removal.fail(folder, error, QStringLiteral("could not be opened"));
        }
        return removal.result();
    }
    removal.empty(opened.fd(), folder);
    ::fsync(opened.fd());
    return removal.result();
}

FolderRemovalResult removeFolderTree(const QString& folder, const QString& uncountedSuffix) {
    FolderRemovalResult result = removeFolderContents(folder, uncountedSuffix);
    if (!result.complete) return result;
    const int error = fileSystemCalls().unlinkAt(AT_FDCWD, QFile::encodeName(folder), AT_REMOVEDIR);
    if (error != 0 && error != ENOENT) {
        result.complete = false;
        result.message = QStringLiteral("\"%1\" could not be removed (%2)").arg(folder, systemErrorText(error));
        return result;
    }
    syncFolderOf(folder);
    return result;
}

bool isRealFolder(const QString& path) {
    struct stat info {};
    return fileSystemCalls().lstat(QFile::encodeName(path), info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vlx
