#include "app/platform/file_ops/content_replacement.h"

#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

ContentReplacementResult failed(const QString& path, const QString& what, int error) {
    return {ContentReplacementOutcome::Failed,
            QStringLiteral("%1 could not be rewritten (%2: %3)").arg(path, what, systemMessage(error))};
}

bool writeAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += n;
    }
    return true;
}

}  // namespace

ContentReplacementResult replaceFileContent(const QString& path, const QByteArray& data, const FileIdentity& expected) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        FileIdentity{info.st_dev, info.st_ino} != expected) {
        return {ContentReplacementOutcome::Changed, QStringLiteral("%1 is not the file it was").arg(path)};
    }
    // One rewrite of a path at a time within this process.
    std::optional<TargetPathReservation> reservation = reserveTargetPath(path);
    if (!reservation) {
        return {ContentReplacementOutcome::Failed,
                QStringLiteral("%1 is being changed by another step right now").arg(path)};
    }

    QByteArray temporary = QFile::encodeName(QFileInfo(path).path()) + "/.vlx-partial-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failed(path, QStringLiteral("temporary file"), errno);
    const auto discard = [&](const QString& what, int error) {
        ::close(fd);
        (void)removeFile(QFile::decodeName(temporary));
        return failed(path, what, error);
    };
    if (::fchmod(fd, info.st_mode & 07777) != 0) return discard(QStringLiteral("mode"), errno);
    if (!writeAll(fd, data)) return discard(QStringLiteral("write"), errno);
    if (::fsync(fd) != 0) return discard(QStringLiteral("sync"), errno);
    if (::close(fd) != 0) {
        const int error = errno;
        (void)removeFile(QFile::decodeName(temporary));
        return failed(path, QStringLiteral("close"), error);
    }
    struct stat now {};
    if (::lstat(native.constData(), &now) != 0 || FileIdentity{now.st_dev, now.st_ino} != expected) {
        (void)removeFile(QFile::decodeName(temporary));
        return {ContentReplacementOutcome::Changed, QStringLiteral("%1 is not the file it was").arg(path)};
    }
    // Replacing is the point here: the name keeps its place, with new bytes.
    if (::rename(temporary.constData(), native.constData()) != 0) {
        const int error = errno;
        (void)removeFile(QFile::decodeName(temporary));
        return failed(path, QStringLiteral("rename"), error);
    }
    syncFolderOf(path);
    return {ContentReplacementOutcome::Replaced, {}};
}

}  // namespace vlx
