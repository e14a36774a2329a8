#pragma once

// Making one backup: a new folder in the parent the user chose, holding the
// library export (plain gzip, or the encrypted container when automatic
// encryption is on) and its manifest. Manual, scheduled and before-restore
// backups all come here; callers make sure only one backup, export or
// restore runs at a time.

#include "app/backups/library/backup_folder_names.h"

#include <QString>

#include "app/base/result.h"

namespace vlx {

class Clock;
class DatabaseKeyStore;
class LibraryDatabase;
class SettingsStore;

inline constexpr char kBackupAutoEncryptKey[] = "backup_auto_encrypt";
inline constexpr char kBackupBeforeLockDoneKey[] = "backup_before_lock_done";

struct BackupServices {
    LibraryDatabase& database;
    SettingsStore& settings;
    DatabaseKeyStore& keys;  // where the recovery key is kept
    const Clock& clock;
};

// Makes a backup in `parentFolder` and gives its folder's path. In order:
// the folder must be reachable on the drive it was noted on (else nothing is
// written and the "can't be reached" sentence comes back); the recovery key
// when `backup_auto_encrypt` is on (a store that cannot give one fails the
// backup: it never falls back to a plain one); the newest earlier backup;
// the new folder; the document, its identities and row counts read in one
// transaction on the database worker, while the earlier backup's identities
// are read on a thread of their own; the payload sealed on this thread; the
// export file; the difference (never a failure); the manifest. A failure removes what this run wrote. Success sets
// `backup_before_lock_done` and notes the folder's file system the first
// time. Blocking for seconds: never on the UI thread.
[[nodiscard]] Result<QString> createBackup(const BackupServices& services, const QString& parentFolder,
                                           BackupTrigger trigger = BackupTrigger::Manual);

// Whether a backup has ever been completed (`backup_before_lock_done`).
[[nodiscard]] bool readBackupBeforeLockDone(const SettingsStore& settings);

}  // namespace vlx
