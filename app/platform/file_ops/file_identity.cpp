#include "app/platform/file_ops/file_identity.h"

#include "app/platform/file_ops/file_system_calls.h"

#include <QFile>

namespace vlx {

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || fileSystemCalls().lstat(QFile::encodeName(path), info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace vlx
