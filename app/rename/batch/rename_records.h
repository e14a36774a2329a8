#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The Track Record entry of one moved file: names and folder taken from the
// two paths; changeType "rename" when the folder text of old and new is the
// same (exact comparison), else "move".
TrackRecordEntry renameTrackRecordEntry(const QString& oldPath, const QString& newPath, const QString& source,
                                        const QDateTime& changedAt, const std::optional<QString>& batchId,
                                        const std::optional<QString>& details);

// Saves the entries in list order inside the caller's transaction; each new id
// is written back into its entry.
DbResult<void> writeTrackRecordBatchIn(DbSession& session, std::vector<TrackRecordEntry>& entries);
// The same in one transaction of its own; an empty list does nothing.
DbResult<void> writeTrackRecordBatch(LibraryDatabase& database, std::vector<TrackRecordEntry>& entries);

// The library rows (episodes, films, home media) whose key is the old path
// follow to the new path, and so do the subtitle links that name the old path,
// inside the caller's transaction. Keys are compared in their canonical form
// with letter case kept, and subtitle links exactly: on this system two names
// that differ only in case are two files.
DbResult<void> followRenameInLibraryIn(DbSession& session, const QString& oldPath, const QString& newPath);
// The same in one transaction of its own. Never fails: a failure leaves no
// change and is logged as "Library row did not follow <old>: <error>".
void followRenameInLibrary(LibraryDatabase& database, const QString& oldPath, const QString& newPath);

}  // namespace vlx
