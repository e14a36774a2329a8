#pragma once

#include "app/backups/ui/back_up_now.h"
#include "app/backups/ui/export_library_now.h"
#include "app/backups/ui/restore_flow.h"
#include "app/storage_hub/backup_choices.h"

#include <QList>

class QWidget;

namespace vlx {

class AppProviders;

// Reads the path guard's allowed folders again, after the backup folder
// setting changed: file operations in a new backup folder are refused until
// then. Blocks on the database: from a worker.
void collectAllowedFoldersAgain(AppProviders& providers);

// The restore flow over the program's database, secure store and settings.
[[nodiscard]] RestoreFlowSteps programRestoreSteps(AppProviders& providers);

// "Back up now" over the program's database, secure store and settings.
[[nodiscard]] BackUpNowSteps programBackUpNowSteps(AppProviders& providers);

// Stores a backup folder and schedule chosen on the Corvanta settings page,
// with the PIN asked before automatic backups are switched off, as on the
// Storage & Backups page; one notice over `page` says what happened.
void saveChosenBackupSettings(AppProviders& providers, QWidget* page, const QString& folder, BackupInterval interval);

// "Export database now" over the open library: the program's lock gate, the
// save dialog and the export write.
[[nodiscard]] ExportLibraryNowSteps programExportLibraryNowSteps(AppProviders& providers);

// The backup schedule and cloud destination sections of the page
// Settings → Storage & Backups.
[[nodiscard]] QList<QWidget*> makeBackupSettingsSections(AppProviders& providers);

}  // namespace vlx
