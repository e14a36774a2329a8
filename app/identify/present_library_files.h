#pragma once

#include "app/catalog/scan/scan_file_system.h"
#include "app/db/db_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class DbSession;

// Episode and film files of the library that are on disk.
struct PresentFileCounts {
    qint64 episodes = 0;
    qint64 films = 0;

    bool operator==(const PresentFileCounts&) const = default;
};

// Counts the rows of library_episodes and library_movies whose file is not
// missing; with `uncheckedOnly` only those whose file data was never read.
// With `rootPrefixes` only the rows under one of those folders (the folder
// name must match whole; an empty list counts nothing).
DbResult<PresentFileCounts> countPresentLibraryFiles(DbSession& session, bool uncheckedOnly,
                                                     const std::optional<QStringList>& rootPrefixes = std::nullopt);

// Which file a path names (device and inode, equal for hard links of one
// file) and its number of hard links; nothing when it cannot be read.
std::optional<ScannedFileIdentity> fileIdentityOrNull(const QString& path);

// The file-identity backfill reads identities a batch at a time, so that one
// worker task never holds thousands of file-system calls.
inline constexpr qsizetype kIdentityBatchSize = 1000;
// The paths cut into batches of at most kIdentityBatchSize, in order.
QList<QStringList> identityBatches(const QStringList& paths);
// fileIdentityOrNull of each path of one batch, in order. It reads the disk:
// run it on a worker thread.
QList<std::optional<ScannedFileIdentity>> identityBatch(const QStringList& batch);

}  // namespace vlx
