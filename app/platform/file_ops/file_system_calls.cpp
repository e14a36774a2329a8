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

class SystemFileCalls final : public FileSystemCalls {
public:
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        return resultOf(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
    }
    int link(const QByteArray& from, const QByteArray& to) override {
        return resultOf(::link(from.constData(), to.constData()));
    }
    int unlink(const QByteArray& path) override { return resultOf(::unlink(path.constData())); }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        return resultOf(std::rename(from.constData(), to.constData()));
    }
    int lstat(const QByteArray& path, struct stat& info) override { return resultOf(::lstat(path.constData(), &info)); }
    int syncFolder(const QByteArray& folder) override {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        const int synced = resultOf(::fsync(fd));
        ::close(fd);
        return synced;
    }
    int unlinkAt(int folder, const QByteArray& name, int flags) override {
        return resultOf(::unlinkat(folder, name.constData(), flags));
    }
    int exchange(const QByteArray& first, const QByteArray& second) override {
        return resultOf(::renameat2(AT_FDCWD, first.constData(), AT_FDCWD, second.constData(), RENAME_EXCHANGE));
    }
};

// Never destroyed: writers that end among the program's statics (the
// settings store's last write after main has returned) still call it.
SystemFileCalls& systemCalls() {
    static auto* calls = new SystemFileCalls;
    return *calls;
}

std::atomic<FileSystemCalls*> installedCalls{nullptr};

}  // namespace

int FileSystemCalls::unlinkAt(int folder, const QByteArray& name, int flags) {
    return systemCalls().unlinkAt(folder, name, flags);
}

int FileSystemCalls::exchange(const QByteArray& first, const QByteArray& second) {
    return systemCalls().exchange(first, second);
}

FileSystemCalls& systemFileCalls() {
    return systemCalls();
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
