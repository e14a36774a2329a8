/*
 * Decides from the path's text, then from file identity on disk, whether an entry beside a video
 * counts as another video.
 */
#include "app/catalog/scan/other_video_entry.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/platform/file_ops/file_identity.h"

#include <QDir>

namespace vlx {

bool isImportableVideoPath(const QString& path) {
    if (hasParentPart(path, QLatin1StringView("/"))) return false;
    return isLibraryVideoFile(path) && !isScannerSkippedFileName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

bool isOtherVideoInFolder(const QString& videoPath, const QString& entryPath) {
    if (!isImportableVideoPath(entryPath)) return false;
    const auto video = fileIdentity(videoPath);
    const auto entry = fileIdentity(entryPath);
    // When either path yields no identity, the cleaned texts decide instead, with letter case
    // kept.
    if (video && entry) return video != entry;
    return QDir::cleanPath(videoPath) != QDir::cleanPath(entryPath);
}

}  // namespace vlx
