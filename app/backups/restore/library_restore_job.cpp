#include "app/backups/restore/library_restore_job.h"

#include "app/core/app_paths.h"

#include <QDebug>
#include <QDir>

namespace vlx {

QString safetyBackupParent(const QString& backupFolder, const QString& appDataFolder) {
    const QString folder = backupFolder.trimmed();
    const QString parent = folder.isEmpty() ? defaultBackupFolder(appDataFolder) : folder;
    return QDir(parent).filePath(QStringLiteral("Before restore"));
}

Result<QString> runRestoreJob(const RestoreJobSteps& steps, const LibraryExportDocument& document,
                              const QString& openedPath, const QString& backupFolder, const QString& appDataFolder) {
    if (!steps.makeSafetyBackup || !steps.replaceLibrary) {
        return tl::make_unexpected(QStringLiteral("Restoring is not available in this window."));
    }
    if (backupFolder.trimmed().isEmpty() && steps.makeOwnBackupFolder) {
        const QString own = defaultBackupFolder(appDataFolder);
        if (auto made = steps.makeOwnBackupFolder(own); !made) {
            qWarning().noquote() << QStringLiteral("Restore: %1 could not be made: %2").arg(own, made.error());
            return tl::make_unexpected(
                QStringLiteral("The safety copy of your library could not be made: %1").arg(made.error()));
        }
    }
    auto safety = steps.makeSafetyBackup(safetyBackupParent(backupFolder, appDataFolder));
    if (!safety) {
        qWarning().noquote() << QStringLiteral("Restore: the safety backup failed: %1").arg(safety.error());
        return tl::make_unexpected(
            QStringLiteral("The safety copy of your library could not be made: %1").arg(safety.error()));
    }
    auto restored = steps.replaceLibrary(document);
    if (!restored) {
        qWarning().noquote() << QStringLiteral("Restore: rolled back: %1").arg(restored.error());
        return tl::make_unexpected(restored.error());
    }
    qInfo().noquote() << QStringLiteral("Restore completed (backup version %1)").arg(restored->version);
    for (const QString& left : restored->leftOut) qWarning().noquote() << QStringLiteral("Restore: %1").arg(left);
    if (steps.afterRestore) steps.afterRestore(openedPath, *safety);
    // The backup's rows carry no media facts of files probed since: probe them.
    if (steps.startProbeBacklogDrain) steps.startProbeBacklogDrain();
    return *safety;
}

}  // namespace vlx
