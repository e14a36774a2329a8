#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

// What one backup's manifest says, as the "Last backup" dialog shows it.
struct BackupChangeCounts {
    qint64 added = 0;
    qint64 removed = 0;
};

struct LastBackupSummary {
    QString dateText;                        // createdAt as shown, or "Unknown"
    bool encrypted = false;                  // only the JSON value true
    QString episodes = QStringLiteral("0");  // the totals as text, "0" when absent
    QString movies = QStringLiteral("0");
    QString series = QStringLiteral("0");
    // The changes since the backup before, when the manifest compared one.
    struct Changes {
        BackupChangeCounts episodes;
        BackupChangeCounts movies;
        BackupChangeCounts series;
    };
    std::optional<Changes> changes;
    QString manifestPath;
};

// The biggest manifest read; a larger file is refused as unreadable.
inline constexpr qint64 kMaxBackupManifestBytes = 1024 * 1024;

// The newest backup in `backupFolder`: the backup folders directly inside it
// ("vlx_backup_<local date and time>", "_2", "_3"... when the name was taken),
// newest first by their stamp and then their number, the first that holds a
// "backup_manifest.json". Links are never followed out of the backup folder.
// Nothing when the folder does not exist or holds no backup with a manifest,
// or when the manifest cannot be read (that is logged). Reads the disk: run
// it off the UI thread.
std::optional<LastBackupSummary> findLastBackup(const QString& backupFolder);

// What a manifest's JSON says; nothing when it is not a JSON object.
std::optional<LastBackupSummary> summaryOfManifest(const QByteArray& manifest, const QString& manifestPath);

// "2025-01-31 14:05" from an ISO-8601 date-time, in the time the text gives;
// a text that does not parse comes back unchanged.
QString formatBackupDate(const QString& text);

// A diff count: none gives 0, an integer itself, another number its whole
// part (kept within the range of a count), a text read as an integer or 0.
qint64 countValue(const nlohmann::json& value);

}  // namespace vlx
