#pragma once

// The manifest of a backup ("backup_manifest.json"): when and why it was
// made, its size, whether it is encrypted, and how it differs from the
// backup before it. The difference compares identities only (an episode's or
// a film's file path, a series' TMDB id as text), gathered one entry at a
// time, so neither document is ever held whole.

#include "app/backups/library/backup_folder_names.h"
#include "app/db/db_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;

inline constexpr int kBackupManifestVersion = 2;
// A previous backup bigger than this is not read for the difference.
inline constexpr qint64 kMaxPreviousBackupBytes = qint64{1024} * 1024 * 1024;

// The identities of one backup; duplicates count once. A missing value is
// the empty text.
struct BackupIdentitySets {
    QSet<QString> episodes;
    QSet<QString> movies;
    QSet<QString> series;
};

struct BackupTotals {
    qint64 episodes = 0;
    qint64 movies = 0;
    qint64 series = 0;
};

// The identity sets and totals of the library as the session sees it (a
// multi-episode file counts each episode it holds, other rows one each):
// inside the transaction that writes the document, they describe it.
struct LibraryIdentities {
    BackupIdentitySets sets;
    BackupTotals totals;
};
[[nodiscard]] DbResult<LibraryIdentities> readLibraryIdentities(DbSession& session);

// The identity sets of the backup in `previousFolder`; nothing (with a log
// line) when its path is not usable, it has no export file, it is encrypted
// and no key is given, it is larger than 1 GiB, or it does not open (another
// key, damage). A plain backup is read without a key. Blocking.
[[nodiscard]] std::optional<BackupIdentitySets> readPreviousBackupSets(const QString& previousFolder,
                                                                       const std::optional<QString>& recoveryKey);

struct BackupManifestFacts {
    QDateTime createdAt;  // local time at the start of the backup
    BackupTrigger trigger = BackupTrigger::Manual;
    BackupTotals totals;
    qint64 originalBytes = 0;
    qint64 compressedBytes = 0;
    bool encrypted = false;
    // The two sets to compare, when the previous backup could be read.
    std::optional<BackupIdentitySets> current;
    std::optional<BackupIdentitySets> previous;
    std::optional<QString> previousBackupPath;
    // The folder's mark (`backupFolderSignature`), when the key could be had.
    std::optional<QString> signature;
};

// "0%" below one original byte, else 100 - 100 * compressed / original with
// one decimal and "%" (negative when compression made it larger).
[[nodiscard]] QString compressionRatioText(qint64 originalBytes, qint64 compressedBytes);

// The manifest's text: UTF-8, two-space indentation, its keys in their order.
[[nodiscard]] QByteArray backupManifestText(const BackupManifestFacts& facts);

}  // namespace vlx
