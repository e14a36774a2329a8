#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QSet>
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
// Follows many moves in their order inside the caller's transaction, with the
// outcome of following each in turn by `followRenameInLibraryIn`, but a move
// that names no stored row or subtitle link costs no statement: which of the
// old paths are stored is read once per table for the whole list (`read`),
// and a path that a move followed gives is taken as stored from then on.
class LibraryFollows {
public:
    static DbResult<LibraryFollows> read(DbSession& session, const std::vector<TrackRecordEntry>& moves);
    DbResult<void> follow(DbSession& session, const QString& oldPath, const QString& newPath);

private:
    QSet<QString> keys_;   // file_path keys that may have rows
    QSet<QString> links_;  // subtitle paths that may be linked
};

// The same in one transaction of its own. Never fails: a failure leaves no
// change and is logged as "Library row did not follow <old>: <error>".
void followRenameInLibrary(LibraryDatabase& database, const QString& oldPath, const QString& newPath);

}  // namespace vlx
