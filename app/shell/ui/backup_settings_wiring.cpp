#include "app/shell/ui/backup_settings_wiring.h"

#include "app/backups/library/backup_actions.h"
#include "app/backups/library/backup_creation.h"
#include "app/backups/library/library_restore.h"
#include "app/backups/library/recovery_key.h"
#include "app/backups/library/scheduled_backup.h"
#include "app/backups/restore/library_restore_job.h"
#include "app/backups/ui/add_cloud_destination_dialog.h"
#include "app/backups/ui/backup_notices.h"
#include "app/backups/ui/backup_schedule_section.h"
#include "app/backups/ui/cloud_destinations_section.h"
#include "app/backups/ui/export_library_now.h"
#include "app/backups/ui/recovery_key_dialog.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/probe_backlog_drain.h"
#include "app/core/background_work_gate.h"
#include "app/core/guarded_continuation.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/platform/file_manager.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/shell/app_providers.h"
#include "app/shell/ui/background_runner.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/views/views_provider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>

namespace vlx {
namespace {

void auditSettingChange(AppProviders& providers, const QString& setting, bool value) {
    continueOnThreadOf(qApp,
                       providers.db().auditLog().recordAudit(QStringLiteral("settings_change"), std::nullopt,
                                                             {{"setting", setting.toStdString()}, {"value", value}}),
                       [setting](const DbResult<qint64>& recorded) {
                           if (!recorded) {
                               qWarning().noquote() << QStringLiteral("storage_backups: audit of %1 failed: %2")
                                                           .arg(setting, recorded.error().message);
                           }
                       });
}

const QString kLibraryNotOpen = QStringLiteral("The library is not open.");

// `work` with the backup core's services over the open library (and the key
// store they read, which lives as long as they do); none when it is not open.
template <class Work>
auto withBackupServices(AppProviders& providers, Work work)
    -> std::optional<std::invoke_result_t<Work, const BackupServices&>> {
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    if (!database) return std::nullopt;
    SecureStoreDatabaseKeys keys(VlxSecureStorage::shared());
    const BackupServices services{*database, providers.core().settings(), keys, providers.core().clock()};
    return work(services);
}

// A backup of the open library into `parent`; blocking.
Result<QString> backUpLibrary(AppProviders& providers, const QString& parent, BackupTrigger trigger) {
    auto made = withBackupServices(
        providers, [&](const BackupServices& services) { return createBackup(services, parent, trigger); });
    if (!made) return tl::make_unexpected(kLibraryNotOpen);
    return std::move(*made);
}

}  // namespace

void collectAllowedFoldersAgain(AppProviders& providers) {
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    if (!database) return;
    if (auto collected = collectAllowedRoots(pathAccessGuardInstance(), *database, providers.core().settings(),
                                             providers.core().appDataFolder());
        !collected) {
        qWarning().noquote()
            << QStringLiteral("Backups: allowed folders not read again: %1").arg(collected.error().message);
    }
}

namespace {

RestoreJobSteps programRestoreJobSteps(AppProviders& providers) {
    return RestoreJobSteps{
        .makeOwnBackupFolder = [](const QString& folder) -> Result<void> {
            if (auto made = makeFolders(folder); !made) return tl::make_unexpected(made.error().message);
            return {};
        },
        .makeSafetyBackup =
            [&providers](const QString& parent) {
                return backUpLibrary(providers, parent, BackupTrigger::BeforeRestore);
            },
        .replaceLibrary = [&providers](const LibraryExportDocument& document) -> Result<RestoreSummary> {
            const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
            if (!database) return tl::make_unexpected(QStringLiteral("The library is not open."));
            return restoreLibraryExport(*database, document, providers.core().clock().now());
        },
        .afterRestore =
            [&providers](const QString& openedPath, const QString& safetyFolder) {
                collectAllowedFoldersAgain(providers);
                const auto recorded = providers.db()
                                          .auditLog()
                                          .recordAudit(QStringLiteral("backup_restore"), openedPath,
                                                       {{"beforeRestore", safetyFolder.toStdString()}})
                                          .result();
                if (!recorded) {
                    qWarning().noquote()
                        << QStringLiteral("Restore: audit entry failed: %1").arg(recorded.error().message);
                }
                postToThreadOf(qApp, [&providers] { providers.views().refreshStatsCache(); });
            },
        .startProbeBacklogDrain =
            [&providers] {
                providers.core().runInBackground([&providers](std::stop_token stop) {
                    providers.library().probeBacklogDrain().drainProbeBacklog(stop);
                });
            },
    };
}

}  // namespace

RestoreFlowSteps programRestoreSteps(AppProviders& providers) {
    return RestoreFlowSteps{
        .ownRecoveryKey = []() -> std::optional<QString> {
            SecureStoreDatabaseKeys store(VlxSecureStorage::shared());
            auto key = currentRecoveryKey(store);
            if (!key || !*key) return std::nullopt;
            return (*key)->text();
        },
        .restore = [&providers](const LibraryExportDocument& document,
                                const QString& openedPath) -> Result<QString, BackupActionFailure> {
            const RestoreJobSteps job = programRestoreJobSteps(providers);
            const QString folder =
                providers.core().settings().getString(QStringLiteral("cvn_backup_folder")).value_or(QString());
            auto claim = claimBackupActivity(BackupActivity::Restore);
            if (!claim) return tl::make_unexpected(BackupActionFailure{claim.error(), {}});
            auto restored = runRestoreJob(job, document, openedPath, folder, providers.core().appDataFolder());
            if (!restored) return tl::make_unexpected(BackupActionFailure{std::nullopt, restored.error()});
            return *restored;
        },
    };
}

BackUpNowSteps programBackUpNowSteps(AppProviders& providers) {
    return BackUpNowSteps{
        .runManualBackup = [&providers](const QString& folder) -> Result<QString, BackupActionFailure> {
            auto made = withBackupServices(providers, [&](const BackupServices& services) {
                return runManualBackup(services, providers.db().auditLog(), folder);
            });
            if (!made) return tl::make_unexpected(BackupActionFailure{std::nullopt, kLibraryNotOpen});
            return std::move(*made);
        },
        .pickFolder =
            [](QWidget* screen) {
                return QFileDialog::getExistingDirectory(screen, QStringLiteral("Choose where to save the backup"));
            },
    };
}

void saveChosenBackupSettings(AppProviders& providers, QWidget* page, const QString& folderText,
                              BackupInterval interval) {
    SettingsStore& settings = providers.core().settings();
    const QString folder = folderText.trimmed();
    if (interval && folder.isEmpty()) {
        showBackupNotice(page, QStringLiteral("Choose a backup folder first"),
                         QStringLiteral("Automatic backups are saved there."), NoticeSeverity::Warning);
        return;
    }
    const bool wasOn = readBackupScheduleEnabled(settings);
    if (!interval && wasOn &&
        !confirmProtectedAction(page, QStringLiteral("switch automatic backups off"),
                                QStringLiteral("Automatic backups are still on"))) {
        return;
    }
    settings.setString(QStringLiteral("cvn_backup_folder"), folder);
    saveBackupSchedule(settings, interval ? std::optional<qint64>(*interval) : std::nullopt);
    if (wasOn != interval.has_value()) auditSettingChange(providers, QStringLiteral("backup_schedule_enabled"), !wasOn);
    providers.core().runInBackground([&providers](std::stop_token) { collectAllowedFoldersAgain(providers); });
    showBackupNotice(page, QStringLiteral("Backup settings saved"), backupScheduleSavedText(interval),
                     NoticeSeverity::Success);
}

ExportLibraryNowSteps programExportLibraryNowSteps(AppProviders& providers) {
    return ExportLibraryNowSteps{
        &confirmProtectedAction,
        [&providers](QWidget* screen) {
            const QString suggested =
                QDir(QDir::homePath()).filePath(suggestedExportFileName(providers.core().clock().now().toLocalTime()));
            return QFileDialog::getSaveFileName(screen, QStringLiteral("Save the library export"), suggested,
                                                QStringLiteral("Library export (*.json.gz)"));
        },
        [&providers](const QString& path) -> Result<void, BackupActionFailure> {
            const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
            if (!database) return tl::make_unexpected(BackupActionFailure{std::nullopt, kLibraryNotOpen});
            return writeLibraryExportFile(*database, providers.db().auditLog(), providers.core().clock(), path);
        },
    };
}

QList<QWidget*> makeBackupSettingsSections(AppProviders& providers) {
    CoreProvider& core = providers.core();
    BackupScheduleServices schedule{
        core.settings(),
        core.clock(),
        [&core] { return core.gate().isPaused(); },
        &confirmProtectedAction,
        [&providers](const QString& setting, bool value) { auditSettingChange(providers, setting, value); },
        []() -> Result<QString> {
            SecureStoreDatabaseKeys store(VlxSecureStorage::shared());
            auto key = ensureRecoveryKey(store);
            if (!key) return tl::make_unexpected(key.error());
            return key->text();
        },
        &showRecoveryKeyDialog,
        &pickBackupFolder,
        [](const QString& folder) { return platform::revealInFileManager(folder); },
        [&providers] {
            providers.core().runInBackground([&providers](std::stop_token) { collectAllowedFoldersAgain(providers); });
        },
        programBackUpNowSteps(providers),
        programRestoreSteps(providers),
    };
    CloudDestinationsServices cloud{
        core.settings(),
        VlxSecureStorage::shared(),
        core.clock(),
        [&core](std::function<void(std::stop_token)> work) { core.runInBackground(std::move(work)); },
        CloudClientOptions{},
        &askForCloudDestination,
        &confirmCloudDestinationRemoval,
    };
    return {new BackupScheduleSection(std::move(schedule)), new CloudDestinationsSection(std::move(cloud))};
}

}  // namespace vlx
