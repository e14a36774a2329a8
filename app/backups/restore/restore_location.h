#pragma once

#include "app/backups/library/library_export_document.h"
#include "app/base/result.h"

#include <QString>

#include <optional>

namespace vlx {

// The file a restore opens, found from what the user picked.
struct BackupLocation {
    QString path;
    bool encrypted = false;
    // The picked folder when the file is the newest backup found inside it.
    QString chosenFolder;
};

// A backup folder's export file (findExportFile) as a location.
[[nodiscard]] std::optional<BackupLocation> exportFileOfFolder(const QString& folder);

// Turns a picked file or folder into the file to open: a file as it is; a
// backup folder by its export file; any other folder by the newest
// "vlx_backup_…" folder directly inside it (listBackupFolders) that holds
// one. Touches the disk.
[[nodiscard]] Result<BackupLocation, BackupOpenError> resolveRestoreLocation(const QString& picked);

// Files above this are refused before they are read.
inline constexpr qint64 kLargestBackupFile = qint64(1) << 30;

// Reads and validates the file. An encrypted one needs a non-blank key; a
// wrong key fails with needsKey set. Refusals are kept in the error journal
// by kind (wrong key, damaged, unreadable) and never with the key. Blocks on
// the disk and the key derivation: call it off the UI thread.
[[nodiscard]] Result<LibraryExportDocument, BackupOpenError> openBackupFile(const BackupLocation& location,
                                                                            const std::optional<QString>& key);

}  // namespace vlx
