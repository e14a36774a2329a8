#include "app/platform/regular_file_reader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::platform {

RegularFileReader::RegularFileReader(const QString& path, LastLink lastLink) {
    const QByteArray encoded = QFile::encodeName(path);
    // Reading leaves the file's access time alone where the file is ours to
    // say so (O_NOATIME needs its owner): a fingerprint is no use of the file,
    // and each access time written is an inode written.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (lastLink == LastLink::refuse ? O_NOFOLLOW : 0);
    fd_ = ::open(encoded.constData(), flags | O_NOATIME);
    // Refused for another's file (EPERM), and by a file system that knows no
    // such flag: a second open without it.
    if (fd_ < 0 && errno != ENOENT) fd_ = ::open(encoded.constData(), flags);
    if (fd_ < 0) {
        // Only a regular file that cannot be opened is unreadable; a missing
        // path, or anything else standing there, is no file.
        struct stat info {};
        state_ = ::stat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode) ? State::unreadable
                                                                                 : State::notAFile;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        state_ = State::unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        state_ = State::notAFile;
    } else {
        state_ = State::opened;
        size_ = info.st_size;
    }
}

RegularFileReader::~RegularFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 RegularFileReader::readAt(char* into, qint64 length, qint64 offset) const {
    if (state_ != State::opened) return -1;
    for (;;) {
        const ssize_t read = ::pread(fd_, into, static_cast<size_t>(length), static_cast<off_t>(offset));
        if (read >= 0) return read;
        if (errno != EINTR) return -1;
    }
}

bool RegularFileReader::describe(struct statx& facts, unsigned int mask) const {
    return state_ == State::opened && ::statx(fd_, "", AT_EMPTY_PATH, mask, &facts) == 0;
}

bool pathExists(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

}  // namespace vlx::platform
