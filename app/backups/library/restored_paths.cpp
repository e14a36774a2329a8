#include "app/backups/library/restored_paths.h"

#include "app/library/roots/root_overlap.h"
#include "app/library/scan/path_access_guard.h"

namespace vlx {

std::optional<QString> restoredRootRefusal(const QString& path, const QStringList& earlierRoots) {
    if (auto reason = configuredFolderRefusal(path)) return reason;
    if (const auto overlap = findRootOverlap(path, earlierRoots)) return rootOverlapMessage(*overlap);
    return std::nullopt;
}

}  // namespace vlx
