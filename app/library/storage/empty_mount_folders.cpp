#include "app/library/storage/empty_mount_folders.h"

#include "app/library/scan/scan_file_system.h"

#include <QDir>

namespace vlx {

EmptyMountFolders::EmptyMountFolders(const ScanFileSystem& fileSystem, QString rootPath)
    : fileSystem_(fileSystem), rootPath_(QDir::cleanPath(rootPath)) {}

std::optional<QString> EmptyMountFolders::emptyFolderHolding(const QString& missingFilePath) {
    const QString rootPrefix = rootPath_.endsWith(u'/') ? rootPath_ : rootPath_ + u'/';
    QString folder = QDir::cleanPath(missingFilePath);
    if (!folder.startsWith(rootPrefix)) return std::nullopt;
    for (;;) {
        folder = folder.left(folder.lastIndexOf(u'/'));
        if (!folder.startsWith(rootPrefix)) return std::nullopt;  // reached the library folder
        if (!fileSystem_.isFolder(folder)) continue;
        if (hidesItsFiles(folder)) return folder;
        return std::nullopt;
    }
}

bool EmptyMountFolders::hidesItsFiles(const QString& folder) {
    if (const auto known = emptyByFolder_.constFind(folder); known != emptyByFolder_.constEnd()) return *known;
    const auto entries = fileSystem_.listFolder(folder);
    const bool empty = !entries || entries->empty();
    emptyByFolder_.insert(folder, empty);
    return empty;
}

}  // namespace vlx
