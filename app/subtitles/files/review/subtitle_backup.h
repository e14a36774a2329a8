#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/file_identity.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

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

// Rewrites the subtitle (`before`, as read from the file `expected` names)
// with `after` and keeps `before` beside it under the first backup name that
// neither exists nor is in use: the subtitle's path with ".bak", then ".2.bak"
// up to ".9999.bak". One change: the rewrite's step is written down first,
// carrying the Track Record entry `entryFor` makes for the backup; the backup
// takes its name within that step, the new bytes are swapped in, and the
// entry is saved in the transaction that closes the step. A rewrite that
// fails takes the backup away again, so a failure leaves neither a backup
// nor an entry, and the start after a kill does the same for a rewrite that
// never happened (or writes the entry for one that did). Blocking.
Result<SubtitleBackup> rewriteSubtitleKeepingBackup(
    LibraryDatabase& database, const QString& subtitlePath, const QByteArray& before, const QByteArray& after,
    const FileIdentity& expected, const QString& recordSource,
    const std::function<TrackRecordEntry(const SubtitleBackup&)>& entryFor);

}  // namespace vlx
