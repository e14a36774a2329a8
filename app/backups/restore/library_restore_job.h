#pragma once

#include "app/backups/library/library_restore.h"
#include "app/base/result.h"

#include <QString>

#include <functional>

namespace vlx {

class LibraryExportDocument;

// The program's parts a restore job drives; tests pass their own.
struct RestoreJobSteps {
    // Makes the program's own backup folder in the application data when it
    // is missing; a folder the user chose is never made (an unplugged drive
    // leaves its mount point behind, on the system disk).
    std::function<Result<void>(const QString& folder)> makeOwnBackupFolder;
    // Makes the safety backup in the given folder; gives the backup's folder.
    std::function<Result<QString>(const QString& parent)> makeSafetyBackup;
    // Replaces the library with the document in one database transaction.
    std::function<Result<RestoreSummary>(const LibraryExportDocument& document)> replaceLibrary;
    // What follows a committed restore: the path guard's allowed folders read
    // again, the audit entry and the statistics. None of these undoes the
    // restore when it fails.
    std::function<void(const QString& openedPath, const QString& safetyFolder)> afterRestore;
    // Starts probing, in the background, the restored rows that lack media
    // facts (the probe backlog drain); only after a committed restore.
    std::function<void()> startProbeBacklogDrain;
};

// The folder safety backups go to: "Before restore" in the backup folder, or
// in the "backup" folder of the application data when none is set.
[[nodiscard]] QString safetyBackupParent(const QString& backupFolder, const QString& appDataFolder);

// The restore proper, once confirmed: the safety backup first (its failure
// stops everything; without a backup folder it goes into the program's own), then the replacement, then what follows
// it and the probe backlog drain. Gives the safety backup's folder.
[[nodiscard]] Result<QString> runRestoreJob(const RestoreJobSteps& steps, const LibraryExportDocument& document,
                                            const QString& openedPath, const QString& backupFolder,
                                            const QString& appDataFolder);

}  // namespace vlx
