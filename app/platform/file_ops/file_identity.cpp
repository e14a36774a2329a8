#include "app/platform/file_ops/file_identity.h"

#include "app/platform/file_ops/file_system_calls.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/stat.h>
#include <sys/vfs.h>

namespace vlx {

namespace {

quint64 fileSystemOf(const QByteArray& path) {
    struct statfs info {};
    if (::statfs(path.constData(), &info) != 0) return 0;
    quint64 identifier = 0;
    static_assert(sizeof(info.f_fsid) == sizeof(identifier));
    std::memcpy(&identifier, &info.f_fsid, sizeof(identifier));
    return identifier;
}

// What lies at `path` is looked at without following a link; the file
// system of a link is that of its folder.
quint64 fileSystemOfEntry(const QString& path, const struct stat& info) {
    if (!S_ISLNK(info.st_mode)) return fileSystemOf(QFile::encodeName(path));
    return fileSystemOf(QFile::encodeName(QFileInfo(path).absolutePath()));
}

}  // namespace

quint64 fileSystemIdentifier(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return 0;
    return fileSystemOfEntry(path, info);
}

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> lastingFileIdentity(const QString& path) {
    const auto facts = fileRecordFacts(path);
    if (!facts) return std::nullopt;
    return facts->identity;
}

std::optional<FileRecordFacts> fileRecordFacts(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return FileRecordFacts{{info.st_dev, info.st_ino, fileSystemOfEntry(path, info)},
                           static_cast<qint64>(info.st_size),
                           static_cast<qint64>(info.st_nlink)};
}

namespace {

FileStamp stampOfEntry(const struct stat& info, quint64 fileSystem) {
    return FileStamp{{info.st_dev, info.st_ino, fileSystem},
                     static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return stampOfEntry(info, fileSystemOfEntry(path, info));
}

std::optional<FileStamp> FileStampPass::stampOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    auto known = fileSystems_.constFind(info.st_dev);
    if (known == fileSystems_.cend()) known = fileSystems_.insert(info.st_dev, fileSystemOfEntry(path, info));
    return stampOfEntry(info, *known);
}

}  // namespace vlx
