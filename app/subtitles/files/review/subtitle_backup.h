#pragma once

#include "app/core/result.h"
#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// A copy of a subtitle's bytes kept beside it before the subtitle changes.
struct SubtitleBackup {
    QString path;
    QString sha256;  // lower-case hex of the bytes
    qint64 size = 0;
};

// The backup names that active timing changes and replacements of this
// subtitle still need for their undo: their source paths and the
// "backupPath" of their details.
DbResult<QSet<QString>> reservedBackupPaths(DbSession& session, const QString& subtitlePath);

// Writes `bytes` (the subtitle as it is now) to the first backup name that
// neither exists nor is in use: the subtitle's path with ".bak", then ".2.bak"
// up to ".9999.bak". `records` adds the Track Record entries of the change the
// backup is for, saved in the same transaction that closes the backup's
// step. Blocking.
Result<SubtitleBackup> createSubtitleBackup(
    LibraryDatabase& database, const QString& subtitlePath, const QByteArray& bytes, const QString& recordSource,
    const std::function<void(const SubtitleBackup&, std::vector<TrackRecordEntry>&)>& records);

}  // namespace vlx
