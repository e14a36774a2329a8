#pragma once

// Reading what is in a backup parent: its backup folders newest first, the
// export file of one, its manifest. Links are never followed out of the
// parent. Everything here reads the disk: call it off the UI thread.

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <optional>

namespace vlx {

// A manifest larger than this is not read.
inline constexpr qint64 kMaxBackupManifestFileBytes = 1024 * 1024;

// The real folders (not links) directly in `parent` whose names begin with
// "vlx_backup_", as full paths, newest first (backupFolderNewerThan). An
// empty list when the parent does not exist or is not a folder.
[[nodiscard]] Result<QStringList> listBackupFolders(const QString& parent);

struct BackupExportFile {
    QString path;
    bool encrypted = false;
};

// The folder's "library_export.json" (plain) when it is a file, else its
// "library_export.vlx.enc" (encrypted), else nothing.
[[nodiscard]] std::optional<BackupExportFile> findExportFile(const QString& folder);

// The newest backup folder in `parent` that holds an export file; nothing
// when there is none or the parent cannot be listed (logged).
[[nodiscard]] std::optional<QString> findPreviousBackup(const QString& parent);

// The folder's manifest when it is a file of at most 1 MiB holding a JSON object.
[[nodiscard]] std::optional<nlohmann::ordered_json> readBackupManifest(const QString& folder);

}  // namespace vlx
