#include "app/catalog/roots/folder_in_library.h"

#include "app/catalog/scan/file_kinds.h"

namespace vlx {

bool isFolderInLibrary(const QString& folder, const QStringList& rootPaths) {
    if (folder.trimmed().isEmpty()) return false;
    const QString picked = canonicalLibraryPath(folder.trimmed());
    for (const QString& root : rootPaths) {
        if (root.trimmed().isEmpty()) continue;
        const QString rootPath = canonicalLibraryPath(root.trimmed());
        if (picked == rootPath || isInsideFolder(picked, rootPath)) return true;
    }
    return false;
}

}  // namespace vlx
