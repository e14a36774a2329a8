#include "app/trash/trash_purge.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_service.h"
#include "app/trash/trash_settings.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace vlx {

namespace {

// The shortest retention the settings can store; a smaller stored value (a
// hand-edited or damaged settings file) must not purge what was deleted today.
constexpr int kShortestRetentionDays = 7;

// The trashed files deleted below a folder, and the first that stayed.
struct TrashedFilesDeleted {
    int files = 0;
    QString failure;
};

// Deletes each trashed file below `folder` (links never followed) as its own
// journalled step, its note with it, before anything else there goes.
TrashedFilesDeleted deleteTrashedFilesBelow(LibraryDatabase& database, const QString& folder) {
    TrashedFilesDeleted deleted;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        if (isTrashNoteFile(file)) continue;
        TrashEntry entry;
        entry.path = file;
        if (!deleteFromTrash(database, entry)) {
            if (deleted.failure.isEmpty()) deleted.failure = QStringLiteral("\"%1\" could not be deleted").arg(file);
            continue;
        }
        ++deleted.files;
    }
    return deleted;
}

// Once every trashed file below `folder` is gone through the journal, only
// the program's own notes, links and folders are left for `removeRest`; a
// file that stayed keeps everything else there too.
QString removeTrashedFolder(LibraryDatabase& database, const QString& folder, int& filesRemoved,
                            const std::function<FolderRemovalResult()>& removeRest) {
    const TrashedFilesDeleted deleted = deleteTrashedFilesBelow(database, folder);
    filesRemoved += deleted.files;
    if (!deleted.failure.isEmpty()) return deleted.failure;
    const FolderRemovalResult rest = removeRest();
    filesRemoved += rest.filesRemoved;
    return rest.complete ? QString() : rest.message;
}

}  // namespace

std::optional<QDateTime> trashFolderDate(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) return std::nullopt;
    // A month or day beyond its range carries over, as a calendar date built from three numbers does.
    const QDate first(match.captured(1).toInt(), 1, 1);
    if (!first.isValid()) return std::nullopt;
    const QDate date = first.addMonths(match.captured(2).toInt() - 1).addDays(match.captured(3).toInt() - 1);
    return QDateTime(date, QTime(0, 0));
}

TrashPurgeResult purgeTrashOlderThan(LibraryDatabase& database, const QStringList& rootPaths, int days,
                                     const QDateTime& now) {
    const QDateTime cutOff = now.addSecs(-qint64(days) * 24 * 60 * 60);
    TrashPurgeResult result;
    for (const QString& trash : trashFoldersOfRoots(rootPaths)) {
        const QDir folder(trash);
        if (!QFileInfo(trash).isReadable()) {
            result.listingError = QStringLiteral("%1 cannot be read").arg(trash);
            return result;
        }
        const QFileInfoList entries =
            folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const auto date = trashFolderDate(entry.fileName());
            if (!date || *date > cutOff) continue;
            const QString path = entry.filePath();
            QString failure;
            if (entry.isSymLink()) {
                // Removed as a link; what it points to is not the trash's.
                const RemovalResult removal = removeFile(path);
                if (removal.outcome == RemovalOutcome::Failed) failure = removal.message;
            } else {
                failure = removeTrashedFolder(database, path, result.filesRemoved,
                                              [&] { return removeFolderTree(path, kTrashSidecarSuffix); });
            }
            if (failure.isEmpty()) continue;
            qWarning().noquote() << "TrashService: purge failed for" << path + u": " + failure;
            result.failedFolders << path;
        }
    }
    return result;
}

int purgeExpiredTrash(LibraryDatabase& database, const QStringList& rootPaths, int days) {
    return purgeTrashOlderThan(database, rootPaths, days, QDateTime::currentDateTime()).filesRemoved;
}

TrashEmptyResult emptyTrash(LibraryDatabase& database, const QStringList& rootPaths) {
    TrashEmptyResult result;
    for (const QString& trash : trashFoldersOfRoots(rootPaths)) {
        const QString failure = removeTrashedFolder(database, trash, result.filesRemoved,
                                                    [&] { return removeFolderContents(trash, kTrashSidecarSuffix); });
        if (failure.isEmpty()) continue;
        qWarning().noquote() << "TrashService: empty failed for" << trash + u": " + failure;
        result.failedFolders << trash;
    }
    return result;
}

TrashPurgeResult runTrashCleanup(LibraryDatabase& database, const SettingsStore& settings) {
    if (!isTrashEnabled(settings)) return {};
    auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return {0, {}, roots.error().message};
    QStringList rootPaths;
    for (const LibraryRoot& root : *roots) rootPaths << root.path;
    const TrashPurgeResult result =
        purgeTrashOlderThan(database, rootPaths, std::max(trashRetentionDays(settings), kShortestRetentionDays),
                            QDateTime::currentDateTime());
    if (result.filesRemoved > 0)
        qInfo().noquote() << QStringLiteral("Trash cleanup: purged %1 expired file(s)").arg(result.filesRemoved);
    return result;
}

MaintenanceJob::Body trashCleanupJobBody(std::function<LibraryDatabase&()> database, const SettingsStore& settings) {
    return [database = std::move(database), &settings](std::stop_token) -> std::optional<qint64> {
        const TrashPurgeResult result = runTrashCleanup(database(), settings);
        if (!result.listingError.isEmpty()) throw std::runtime_error(result.listingError.toStdString());
        if (!result.failedFolders.isEmpty()) {
            throw std::runtime_error(
                QStringLiteral("%1 file(s) purged, but these trash folders could not be removed: %2")
                    .arg(result.filesRemoved)
                    .arg(result.failedFolders.join(QStringLiteral(", ")))
                    .toStdString());
        }
        // The log line says what was purged; the run reports no count.
        return std::nullopt;
    };
}

}  // namespace vlx
