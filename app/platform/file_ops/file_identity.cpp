#include "app/platform/file_ops/file_identity.h"

#include "app/platform/file_ops/file_system_calls.h"

#include <QFile>

namespace vlx {

std::optional<FileIdentity> fileIdentity(const QString& path) {
    const auto facts = fileRecordFacts(path);
    if (!facts) return std::nullopt;
    return facts->identity;
}

std::optional<FileRecordFacts> fileRecordFacts(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return FileRecordFacts{
        {info.st_dev, info.st_ino}, static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_nlink)};
}

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return FileStamp{{info.st_dev, info.st_ino},
                     static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace vlx
