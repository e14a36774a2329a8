#include "app/backups/library/restored_paths.h"

#include "app/catalog/roots/root_overlap.h"
#include "app/catalog/scan/path_access_guard.h"

namespace vlx {

Result<void> checkRestoredRoot(const QString& path, const QStringList& earlierRoots) {
    if (Result<void> checked = checkConfiguredFolder(path); !checked) return checked;
    if (const auto overlap = findRootOverlap(path, earlierRoots))
        return tl::make_unexpected(rootOverlapMessage(*overlap));
    return {};
}

}  // namespace vlx
