#include "app/platform/file_ops/content_replacement.h"

#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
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
    if (const auto refusal = pathAccessRefusal(path)) return {ContentReplacementOutcome::Failed, *refusal};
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
    // The new file and the name swap in one step, so no other file that
    // took the name meanwhile is ever replaced: what the swap put aside is
    // checked, and swapped back when it was not the expected file.
    FileSystemCalls& calls = fileSystemCalls();
    if (const int error = calls.exchange(temporary, native); error != 0) {
        (void)removeFile(QFile::decodeName(temporary));
        return failed(path, QStringLiteral("exchange"), error);
    }
    struct stat putAside {};
    if (calls.lstat(temporary, putAside) != 0 || FileIdentity{putAside.st_dev, putAside.st_ino} != expected) {
        if (const int error = calls.exchange(temporary, native); error != 0) {
            return {ContentReplacementOutcome::Failed,
                    QStringLiteral("%1 changed during the rewrite; the file that held the name is at %2 (%3)")
                        .arg(path, QFile::decodeName(temporary), systemMessage(error))};
        }
        (void)removeFile(QFile::decodeName(temporary));
        return {ContentReplacementOutcome::Changed, QStringLiteral("%1 is not the file it was").arg(path)};
    }
    // The caller kept the old bytes before the rewrite; a ".vlx-partial-"
    // name that cannot go now is cleared at the next start.
    (void)removeFile(QFile::decodeName(temporary));
    syncFolderOf(path);
    return {ContentReplacementOutcome::Replaced, {}};
}

}  // namespace vlx
