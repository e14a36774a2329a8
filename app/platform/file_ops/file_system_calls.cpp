#include "app/platform/file_ops/file_system_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {
namespace {

int resultOf(int returned) {
    return returned == 0 ? 0 : errno;
}

// Never destroyed: writers that end among the program's statics (the
// settings store's last write after main has returned) still call it.
FileSystemCalls& systemCalls() {
    static auto* calls = new FileSystemCalls;
    return *calls;
}

std::atomic<FileSystemCalls*> installedCalls{nullptr};

}  // namespace

int FileSystemCalls::renameNoReplace(const QByteArray& from, const QByteArray& to) {
    return resultOf(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
}

int FileSystemCalls::link(const QByteArray& from, const QByteArray& to) {
    return resultOf(::link(from.constData(), to.constData()));
}

int FileSystemCalls::unlink(const QByteArray& path) {
    return resultOf(::unlink(path.constData()));
}

int FileSystemCalls::replacingRename(const QByteArray& from, const QByteArray& to) {
    return resultOf(std::rename(from.constData(), to.constData()));
}

int FileSystemCalls::lstat(const QByteArray& path, struct stat& info) {
    return resultOf(::lstat(path.constData(), &info));
}

int FileSystemCalls::syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int synced = resultOf(::fsync(fd));
    ::close(fd);
    return synced;
}

int FileSystemCalls::unlinkAt(int folder, const QByteArray& name, int flags) {
    return resultOf(::unlinkat(folder, name.constData(), flags));
}

int FileSystemCalls::exchange(const QByteArray& first, const QByteArray& second) {
    return resultOf(::renameat2(AT_FDCWD, first.constData(), AT_FDCWD, second.constData(), RENAME_EXCHANGE));
}

FileSystemCalls& fileSystemCalls() {
    FileSystemCalls* installed = installedCalls.load();
    return installed ? *installed : systemCalls();
}

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls& calls) : previous_(installedCalls.exchange(&calls)) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls() {
    installedCalls.store(previous_);
}

}  // namespace vlx
