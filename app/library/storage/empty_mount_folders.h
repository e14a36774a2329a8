#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

class ScanFileSystem;

// A drive mounted on a folder inside a library folder leaves that folder
// empty when it is not mounted, and its files then look deleted. This tells,
// for a file that is not there, whether the nearest folder that still exists
// between it and the library folder is empty: such a file is unreachable,
// not missing. The library folder itself is judged by the storage check.
class EmptyMountFolders {
public:
    EmptyMountFolders(const ScanFileSystem& fileSystem, QString rootPath);

    // The empty folder that hides `missingFilePath`, if any.
    std::optional<QString> emptyFolderHolding(const QString& missingFilePath);

private:
    // Empty, or not listable: either way no proof that its files are gone.
    bool hidesItsFiles(const QString& folder);

    const ScanFileSystem& fileSystem_;
    QString rootPath_;
    QHash<QString, bool> emptyByFolder_;
};

}  // namespace vlx
