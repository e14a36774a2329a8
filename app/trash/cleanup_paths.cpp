#include "app/trash/cleanup_paths.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/core/path_helpers.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {

QString canonicalPath(const QString& path) {
    if (path.isEmpty()) return path;
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();  // links resolved; empty when it does not exist
    if (resolved.isEmpty()) return path;
    if (resolved == QDir::cleanPath(info.absoluteFilePath())) return resolved;
    // Reached through a link: keep the way the caller reaches it.
    return info.isDir() ? path : resolveOnDiskCase(path);
}

const QRegularExpression& appFolderPattern() {
    return keptFolderPattern();
}

}  // namespace vlx
