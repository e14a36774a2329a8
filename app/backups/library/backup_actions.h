#pragma once

// The two write-outs a user starts by hand, without their dialogs: "Back up
// now" (a backup folder like a scheduled one, trigger "manual") and "Export
// database now" (the export document as one plain gzip file where the user
// chose). Both hold the backup slot while they write and leave an audit
// entry; a failed audit write only logs. Blocking: off the UI thread.

#include "app/backups/library/backup_activity_slot.h"
#include "app/backups/library/backup_creation.h"

#include <QDateTime>
#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

class AuditLog;

// Why a write-out did not happen: another one holds the slot, or the error.
struct BackupActionFailure {
    std::optional<BackupBusy> busy;
    QString error;
};

// "vlx-library-<yyyy-MM-dd>.json.gz".
[[nodiscard]] QString suggestedExportFileName(const QDateTime& localTime);

// createBackup(folder, manual) in the slot as Backup, then the audit entry
// "backup_export" {"backupFolder": folder} on the new folder. Gives its path.
[[nodiscard]] Result<QString, BackupActionFailure> runManualBackup(const BackupServices& services, AuditLog& audit,
                                                                   const QString& folder);

// The export document, never encrypted, written to `path` in the slot as
// Export: the file appears complete or not at all (an exclusive temporary
// file beside it, removed on failure), with the user's umask like any file
// the user saves; then the audit entry "backup_export" {"encrypted": false}.
[[nodiscard]] Result<void, BackupActionFailure> writeLibraryExportFile(LibraryDatabase& database, AuditLog& audit,
                                                                       const Clock& clock, const QString& path);

}  // namespace vlx
