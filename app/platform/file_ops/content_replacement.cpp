#include "app/platform/file_ops/content_replacement.h"

#include "app/platform/crash_points.h"

#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/platform/system_error_text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

ContentReplacementResult failed(const QString& path, const QString& what, int error) {
    return {ContentReplacementOutcome::Failed,
            QStringLiteral("%1 could not be rewritten (%2: %3)").arg(path, what, systemErrorText(error))};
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

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which would race with other threads).
mode_t processUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    return 022;
}

struct PartialFileFailure {
    QString what;
    int error;
};

// Writes `data` to a new exclusive "<folder>/.vlx-partial-XXXXXX<suffix>"
// file with `mode`, synced and closed; its name goes to `temporary`. On
// failure the file is removed and what failed returned.
std::optional<PartialFileFailure> writePartialFile(const QString& folder, const QByteArray& data, mode_t mode,
                                                   const QByteArray& suffix, QByteArray& temporary) {
    temporary = QFile::encodeName(folder) + "/.vlx-partial-XXXXXX" + suffix;
    const int fd = ::mkostemps(temporary.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) return PartialFileFailure{QStringLiteral("temporary file"), errno};
    const auto discard = [&](const QString& what, int error) {
        ::close(fd);
        (void)removeFile(QFile::decodeName(temporary));
        return PartialFileFailure{what, error};
    };
    if (::fchmod(fd, mode) != 0) return discard(QStringLiteral("mode"), errno);
    if (!writeAll(fd, data)) return discard(QStringLiteral("write"), errno);
    if (::fsync(fd) != 0) return discard(QStringLiteral("sync"), errno);
    if (::close(fd) != 0) {
        const int error = errno;
        (void)removeFile(QFile::decodeName(temporary));
        return PartialFileFailure{QStringLiteral("close"), error};
    }
    return std::nullopt;
}

// writePartialFile beside `path`, its failure told as a failed rewrite.
std::optional<ContentReplacementResult> writeTemporaryBeside(const QString& path, const QByteArray& data, mode_t mode,
                                                             QByteArray& temporary) {
    if (auto failure = writePartialFile(QFileInfo(path).path(), data, mode, {}, temporary))
        return failed(path, failure->what, failure->error);
    return std::nullopt;
}

mode_t newFileMode() {
    return 0666 & ~processUmask();
}

}  // namespace

ContentReplacementResult replaceFileContent(const QString& path, const QByteArray& data, const FileIdentity& expected) {
    if (const auto access = checkFileOperationAccess(path); !access)
        return {ContentReplacementOutcome::Failed, access.error()};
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

    QByteArray temporary;
    if (auto failure = writeTemporaryBeside(path, data, info.st_mode & 07777, temporary)) return *failure;
    crashPoint("content-before-swap");
    // The new file and the name swap in one step, so no other file that
    // took the name meanwhile is ever replaced: what the swap put aside is
    // checked, and swapped back when it was not the expected file.
    FileSystemCalls& calls = fileSystemCalls();
    if (const int error = calls.exchange(temporary, native); error != 0) {
        (void)removeFile(QFile::decodeName(temporary));
        return failed(path, QStringLiteral("exchange"), error);
    }
    crashPoint("content-after-swap");
    struct stat putAside {};
    if (calls.lstat(temporary, putAside) != 0 || FileIdentity{putAside.st_dev, putAside.st_ino} != expected) {
        if (const int error = calls.exchange(temporary, native); error != 0) {
            return {ContentReplacementOutcome::Failed,
                    QStringLiteral("%1 changed during the rewrite; the file that held the name is at %2 (%3)")
                        .arg(path, QFile::decodeName(temporary), systemErrorText(error))};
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

ContentReplacementResult writeFileContent(const QString& path, const QByteArray& data) {
    if (const auto access = checkFileOperationAccess(path); !access)
        return {ContentReplacementOutcome::Failed, access.error()};
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return {ContentReplacementOutcome::Failed,
                    QStringLiteral("%1 could not be written (something other than a file has that name)").arg(path)};
        }
        return replaceFileContent(path, data, FileIdentity{info.st_dev, info.st_ino});
    }
    if (errno != ENOENT) return failed(path, QStringLiteral("status"), errno);
    std::optional<TargetPathReservation> reservation = reserveTargetPath(path);
    if (!reservation) {
        return {ContentReplacementOutcome::Failed,
                QStringLiteral("%1 is being changed by another step right now").arg(path)};
    }
    QByteArray temporary;
    if (auto failure = writeTemporaryBeside(path, data, newFileMode(), temporary)) return *failure;
    crashPoint("content-before-place");
    const RenameResult placed = renameNoReplace(QFile::decodeName(temporary), path);
    if (placed.outcome == RenameOutcome::Done) return {ContentReplacementOutcome::Replaced, {}};
    (void)removeFile(QFile::decodeName(temporary));
    if (placed.outcome == RenameOutcome::Taken) {
        return {ContentReplacementOutcome::Changed, QStringLiteral("%1 appeared while it was written").arg(path)};
    }
    return {ContentReplacementOutcome::Failed,
            QStringLiteral("%1 could not be written (%2)").arg(path, placed.message)};
}

Result<QString> createPartialFile(const QString& folder, const QByteArray& data, const QString& suffix) {
    constexpr qsizetype kLongestSuffix = 16;
    const QByteArray nativeSuffix = QFile::encodeName(suffix);
    if (nativeSuffix.size() > kLongestSuffix || nativeSuffix.contains('/')) {
        return tl::make_unexpected(QStringLiteral("\"%1\" cannot end a temporary file's name").arg(suffix));
    }
    QByteArray temporary;
    if (auto failure = writePartialFile(folder, data, newFileMode(), nativeSuffix, temporary)) {
        return tl::make_unexpected(QStringLiteral("a file could not be made in %1 (%2: %3)")
                                       .arg(folder, failure->what, systemErrorText(failure->error)));
    }
    return QFile::decodeName(temporary);
}

Result<void> writeUserChosenFileContent(const QString& path, const QByteArray& data) {
    const UserChosenTarget chosen(path);
    const ContentReplacementResult written = writeFileContent(path, data);
    if (written.outcome == ContentReplacementOutcome::Replaced) return {};
    return tl::make_unexpected(QStringLiteral("Could not write the file: ") + written.message);
}

}  // namespace vlx
