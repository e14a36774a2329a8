/*
 * Holds the checks a file must pass before a watch folder takes it in, and the snapshot that tells
 * whether it is still being written. The functions keep no state and look at the disk anew on each
 * call, so an answer holds only for that moment and has to be asked again after a wait.
 */
#include "app/automation/triggers/watchfolder_arrivals.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/identify/metadata/metadata_text_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vlx {

Result<void> checkWatchfolderArrival(const QString& path, const QString& sourceFolder, const PathAccessGuard& guard) {
    using Refused = tl::unexpected<QString>;
    if (!guard.isPathAccessAllowed(path)) {
        return Refused(QStringLiteral("WatchfolderService: rejected path outside sandbox: ") + path);
    }
    if (const auto reason = rejectPathReason(path)) {
        return Refused(QStringLiteral("WatchfolderService: rejected path: %1 — %2").arg(path, *reason));
    }
    // Both sides are resolved, so a watch folder that is itself reached through a link still
    // matches its files. canonicalFilePath gives an empty string for a path that does not exist.
    const QString folder = QFileInfo(sourceFolder).canonicalFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || resolved.isEmpty()) {
        return Refused(QStringLiteral("WatchfolderService: rejected path that cannot be resolved: ") + path);
    }
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!resolved.startsWith(inside)) {
        return Refused(QStringLiteral("WatchfolderService: rejected symlink resolving outside watch dir: %1 → %2")
                           .arg(path, resolved));
    }
    return {};
}

bool isWatchfolderFileAccepted(const QString& path, bool runsPipeline) {
    if (isSafeVideoPath(path)) return true;
    return runsPipeline && nonVideoMediaKind(path) == LibraryFileKind::photo && !isArtworkFileName(path);
}

std::optional<SettleMark> settleMarkOf(const QString& path) {
    struct stat facts {};
    // stat follows links, so the mark describes the file a link points to. A time of 5 s and 250
    // ns becomes 5000000250.
    if (::stat(QFile::encodeName(path).constData(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    return SettleMark{static_cast<qint64>(facts.st_size),
                      static_cast<qint64>(facts.st_mtim.tv_sec) * 1000000000LL + facts.st_mtim.tv_nsec};
}

}  // namespace vlx
