#include "app/backups/database_file_destruction.h"

#include "app/db/database_files.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

// Closes the descriptor on every way out, also when writing failed.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

Result<void> writeAll(int fd, const char* data, qint64 length, qint64 offset) {
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(length), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return tl::make_unexpected(lastSystemErrorText());
        }
        data += written;
        length -= written;
        offset += written;
    }
    return {};
}

}  // namespace

QStringList databaseFileTargets(const QString& databaseFile) {
    QStringList targets{databaseFile};
    for (const QString& suffix : databaseCompanionSuffixes()) targets << databaseFile + suffix;
    targets << databaseFile + QStringLiteral("-journal");

    const QFileInfo info(databaseFile);
    const QStringList names =
        QDir(info.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(info.fileName()) &&
            (name.contains(QStringLiteral(".bak")) || name.contains(QStringLiteral(".tmp")))) {
            targets << QDir(info.path()).filePath(name);
        }
    }
    return targets;
}

Result<bool> entryPresent(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return tl::make_unexpected(QStringLiteral("could not check %1: %2").arg(path, lastSystemErrorText()));
}

Result<void> overwriteWithRandom(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat before {};
    if (::lstat(encoded.constData(), &before) != 0) return tl::make_unexpected(lastSystemErrorText());
    if (S_ISLNK(before.st_mode)) return tl::make_unexpected(QStringLiteral("it is a link; only the link goes"));
    if (!S_ISREG(before.st_mode)) return tl::make_unexpected(QStringLiteral("it is not a regular file"));
    if (before.st_size == 0) return {};

    const OpenFile file(::open(encoded.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0) return tl::make_unexpected(lastSystemErrorText());
    struct stat opened {};
    if (::fstat(file.fd(), &opened) != 0) return tl::make_unexpected(lastSystemErrorText());
    if (!S_ISREG(opened.st_mode) || opened.st_ino != before.st_ino || opened.st_dev != before.st_dev) {
        return tl::make_unexpected(QStringLiteral("it changed while it was opened"));
    }
    if (opened.st_nlink > 1) {
        return tl::make_unexpected(QStringLiteral("it has other names, whose content is left alone"));
    }

    std::vector<quint32> random(static_cast<size_t>(kOverwriteChunkBytes / sizeof(quint32)));
    const auto* bytes = reinterpret_cast<const char*>(random.data());
    for (qint64 offset = 0; offset < opened.st_size;) {
        const qint64 chunk = std::min<qint64>(kOverwriteChunkBytes, opened.st_size - offset);
        QRandomGenerator::system()->fillRange(random.data(), static_cast<qsizetype>(random.size()));
        if (auto written = writeAll(file.fd(), bytes, chunk, offset); !written) return written;
        offset += chunk;
    }
    // The random bytes reach the disk before the name goes; otherwise the
    // removal could leave the old blocks where they were.
    if (::fsync(file.fd()) != 0) return tl::make_unexpected(lastSystemErrorText());
    return {};
}

Result<void> destroyDatabaseFiles(const QString& databaseFile, const WaitFunction& wait) {
    for (const QString& target : databaseFileTargets(databaseFile)) {
        const auto present = entryPresent(target);
        if (!present) return tl::make_unexpected(present.error());
        if (!*present) continue;
        if (auto overwritten = overwriteWithRandom(target); !overwritten) {
            qWarning().noquote() << QStringLiteral("FactoryResetService: overwrite failed for %1 \u2014 %2")
                                        .arg(target, overwritten.error());
        }
        (void)deleteFileWithRetries(target, wait);
    }
    return {};
}

}  // namespace vlx
