/*
 * Forwards each file operation of a cross-volume move to one POSIX or Linux call on a descriptor
 * or path and folds the -1/errno convention into a single return value, so callers such as
 * `CrossVolumeMove` test the sign and never read errno.
 */
#include "app/platform/file_ops/cross_volume_system_calls.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {

namespace {

// Runs a call until it is not interrupted; the result, or -errno.
template <typename Call>
auto retried(Call call) -> decltype(call()) {
    for (;;) {
        const auto result = call();
        if (result >= 0) return result;
        // Only EINTR loops; a write on a full disk returns -1 with errno ENOSPC and comes out as
        // -ENOSPC. A transfer cut short after some bytes returns its count above, so nothing is
        // sent twice.
        if (errno != EINTR) return -errno;
    }
}

}  // namespace

int CrossVolumeSystemCalls::openFile(const QByteArray& path, int flags, mode_t mode) {
    return retried([&] { return ::open(path.constData(), flags, mode); });
}

int CrossVolumeSystemCalls::closeFile(int fd) {
    // close is never retried: after EINTR the descriptor is already gone.
    return ::close(fd) == 0 ? 0 : -errno;
}

qint64 CrossVolumeSystemCalls::copyRange(int from, int to, qint64 length) {
    return retried([&] {
        // Null offsets make the kernel use and advance both descriptors' own positions, so
        // repeated calls continue where the last ended, and a switch to `readSome` and `writeSome`
        // resumes at the same byte. 0 means the end of the source.
        return static_cast<qint64>(::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(length), 0));
    });
}

qint64 CrossVolumeSystemCalls::readSome(int fd, char* buffer, qint64 length) {
    return retried([&] { return static_cast<qint64>(::read(fd, buffer, static_cast<size_t>(length))); });
}

qint64 CrossVolumeSystemCalls::writeSome(int fd, const char* data, qint64 length) {
    // May take fewer bytes than asked; the caller has to loop over the rest, as `writeAll` does.
    return retried([&] { return static_cast<qint64>(::write(fd, data, static_cast<size_t>(length))); });
}

int CrossVolumeSystemCalls::syncFile(int fd) {
    return retried([&] { return ::fsync(fd); });
}

int CrossVolumeSystemCalls::setMode(int fd, mode_t mode) {
    return retried([&] { return ::fchmod(fd, mode); });
}

int CrossVolumeSystemCalls::setTimes(int fd, const timespec times[2]) {
    return retried([&] { return ::futimens(fd, times); });
}

int CrossVolumeSystemCalls::statOpen(int fd, struct stat* info) {
    return retried([&] { return ::fstat(fd, info); });
}

CrossVolumeSystemCalls& kernelCrossVolumeSystemCalls() {
    // Built on first use and shared by all callers, which hold it by reference.
    static CrossVolumeSystemCalls calls;
    return calls;
}

}  // namespace vlx
