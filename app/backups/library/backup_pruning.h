#pragma once

// Keeping a backup parent to the ten newest scheduled backups. Only folders
// the program itself made are candidates: the record of scheduled backups
// names them, or their manifest carries the program's mark
// (`backup_signature.h`); any other folder, however its manifest dates it, is
// left alone and said so in the log. A folder is removed only when it holds
// nothing but a backup's own files: manual and before-restore backups,
// folders without a readable manifest and anything a user put there are never
// touched. Blocking: off the UI thread.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

inline constexpr int kKeptScheduledBackups = 10;

// A scheduled backup as the program noted it when it made it.
struct RecordedBackup {
    QString folder;  // as `backupFolderKey` gives it
    QDateTime madeAt;
};

// The folder's path as the record keeps and compares it: with every link
// resolved while the folder is there (so a linked spelling of the same folder
// is the same key), else absolute and clean.
[[nodiscard]] QString backupFolderKey(const QString& folder);

// Removes the program's own scheduled backups past the ten newest and gives
// the folders it removed, as `backupFolderKey` named them before. A folder is the program's own when `recorded` names
// it (compared by `backupFolderKey`) or its manifest carries the mark
// `signatureKey` makes; it ranks by its recorded time, else by the date its
// signed manifest gives. A date an unmarked manifest claims is never used and
// such a folder never removed: anyone who can write to the parent can plant
// folders dated far ahead. The new backup is never removed.
[[nodiscard]] QStringList pruneScheduledBackups(const QString& parentFolder, const QString& newBackupPath,
                                                const std::vector<RecordedBackup>& recorded,
                                                const std::optional<QByteArray>& signatureKey);

// Removes a backup folder when its only entries are plain files with the
// names a backup writes (export, manifest, their ".partial" forms); anything
// else keeps it, with a log line. Links are never followed.
[[nodiscard]] bool removeBackupFolder(const QString& folder);

}  // namespace vlx
