/*
 * Combines the two reasons to refuse a new library root. The system-folder check runs first, so a
 * folder that fails both gets that message; an overlap is reported only for folders that pass it.
 */
#include "app/catalog/roots/root_refusal.h"

#include "app/catalog/roots/root_overlap.h"
#include "app/catalog/scan/path_access_guard.h"

namespace vlx {

Result<void> checkLibraryRootChoice(const QString& path, const QStringList& existingPaths) {
    if (protectedFolderReason(path)) {
        return tl::make_unexpected(QStringLiteral(
            "That folder is one of the system's own folders, which VLX never scans. Choose a "
            "folder that holds your media."));
    }
    if (const auto overlap = findRootOverlap(path, existingPaths))
        return tl::make_unexpected(rootOverlapMessage(*overlap));
    return {};
}

}  // namespace vlx
