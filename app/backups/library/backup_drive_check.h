#pragma once

// Whether a backup folder is still on the drive it was chosen on. A drive
// that is not mounted leaves its mount point behind as an empty folder of the
// system disk; a backup written there fills the system disk and disappears
// under the drive when it is mounted again. So the file system a backup
// folder lives on is remembered when the folder is chosen or first written
// to, and before every backup the folder (or, while it does not exist yet,
// the nearest folder above it that does) must be on that file system again.

#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

class SettingsStore;

inline constexpr char kBackupFolderFileSystemsKey[] = "backup_folder_file_systems";

// Where a path lives: the mount point the kernel lists for it (the longest
// mount point of /proc/self/mountinfo above it; empty when that cannot be
// read) and its device number.
struct BackupFileSystem {
    QString mountPoint;
    quint64 device = 0;

    // The same mount point when both are known, else the same device.
    bool sameAs(const BackupFileSystem& other) const;
};

// The file system of `path`, or of the nearest folder above it that exists.
// Nothing when not even the root can be examined. Blocking.
[[nodiscard]] std::optional<BackupFileSystem> fileSystemOf(const QString& path);

// The mount point for `canonicalPath` in the text of a mountinfo file.
[[nodiscard]] QString mountPointIn(const QByteArray& mountInfo, const QString& canonicalPath);

// Notes the file system `folder` is on now, for the checks of later backups.
void rememberBackupFolderFileSystem(SettingsStore& settings, const QString& folder);
// Whether a file system was noted for `folder` or a folder above it.
[[nodiscard]] bool hasRememberedFileSystem(const SettingsStore& settings, const QString& folder);

// "The backup folder <folder> can't be reached. Reconnect the drive or choose another folder."
[[nodiscard]] QString backupFolderUnreachableMessage(const QString& folder);

// Succeeds when a backup may be written to `folder`: it exists, or the
// folder above it does (the backup makes only that last level); and it is
// on the file system noted for it or for the nearest folder above it that
// has one. Fails with backupFolderUnreachableMessage. Blocking.
[[nodiscard]] Result<void> checkBackupFolderReachable(const SettingsStore& settings, const QString& folder);

}  // namespace vlx
