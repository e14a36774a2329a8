#pragma once

// Keeping a backup parent to the ten newest scheduled backups. Only folders
// whose manifest says they were scheduled and dates them are candidates, and
// a folder is removed only when it holds nothing but a backup's own files:
// manual and before-restore backups, folders without a readable manifest and
// anything a user put there are never touched. Blocking: off the UI thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

inline constexpr int kKeptScheduledBackups = 10;

// A scheduled backup as the program noted it when it made it.
struct RecordedBackup {
    QString folder;  // as `backupFolderKey` gives it
    QDateTime madeAt;
};

// The folder's path as the record keeps and compares it: absolute and clean.
[[nodiscard]] QString backupFolderKey(const QString& folder);

// Removes the scheduled backups past the ten newest and gives the folders it
// removed. They are ranked by `recorded`; a folder the record does not hold
// ranks below every recorded one, by its own time (the earlier of its
// modification and status-change times, so neither a time set on it nor a
// copy moves it ahead). The date a manifest claims is never used: anyone who
// can write to the parent can plant folders dated far ahead. The new backup
// is never removed.
[[nodiscard]] QStringList pruneScheduledBackups(const QString& parentFolder, const QString& newBackupPath,
                                                const std::vector<RecordedBackup>& recorded);

// Removes a backup folder when its only entries are plain files with the
// names a backup writes (export, manifest, their ".partial" forms); anything
// else keeps it, with a log line. Links are never followed.
[[nodiscard]] bool removeBackupFolder(const QString& folder);

}  // namespace vlx
