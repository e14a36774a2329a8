#include "app/shell/file_operation_guard.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/platform/file_ops/path_access_check.h"

namespace vlx {

void guardFileOperations(const QString& appDataFolder) {
    PathAccessGuard& guard = pathAccessGuardInstance();
    if (!guard.isActive()) guard.setAllowedFolders(ownFoldersWith(appDataFolder).paths());
    installPathAccessCheck([](const QString& path) { return checkFileOperation(pathAccessGuardInstance(), path); });
}

}  // namespace vlx
