#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// "rename" when the folder text of the two paths is the same (exact
// comparison), else "move".
QString trackRecordChangeType(const QString& oldPath, const QString& newPath);

// The Track Record entry of one moved file: names and folder taken from the
// two paths; changeType "rename" when the folder text of old and new is the
// same (exact comparison), else "move".
TrackRecordEntry renameTrackRecordEntry(const QString& oldPath, const QString& newPath, const QString& source,
                                        const QDateTime& changedAt, const std::optional<QString>& batchId,
                                        const std::optional<QString>& details);

// Saves the entries in list order inside the caller's transaction; each new id
// is written back into its entry.
DbResult<void> writeTrackRecordBatchIn(DbSession& session, std::vector<TrackRecordEntry>& entries);

// The library rows (episodes, films, home media) whose key is the old path
// follow to the new path, and so do the subtitle links that name the old path,
// inside the caller's transaction. Keys are compared in their canonical form
// with letter case kept, and subtitle links exactly: on this system two names
// that differ only in case are two files. A row of another file that still
// holds the new key (a file deleted outside the program, not rescanned yet) is
// removed first, with an audit entry "library_stale_row_removed" naming it;
// nothing is removed when the key stays the same.
DbResult<void> followRenameInLibraryIn(DbSession& session, const QString& oldPath, const QString& newPath);
// A library row's key and display path (empty when it has none), by its id.
struct LibraryRowPath {
    qint64 id = 0;
    QString filePath;
    QString displayPath;
};

// Follows many moves in their order inside the caller's transaction, with the
// outcome of following each in turn by `followRenameInLibraryIn`, but only the
// rows that hold a path of a move get a statement for it: the rows and links
// of the old and new paths, with their ids, are read once for the whole list
// (`read`), and each followed row is then written by its id alone.
class LibraryFollows {
public:
    static DbResult<LibraryFollows> read(DbSession& session, const std::vector<TrackRecordEntry>& moves);
    DbResult<void> follow(DbSession& session, const QString& oldPath, const QString& newPath);

private:
    // By table (episodes, films, home media): the rows keyed by the moves'
    // paths, by key, as this transaction holds them now.
    std::array<QHash<QString, LibraryRowPath>, 3> rows_;
    // By table (episodes, films): the ids of the rows that link each of the
    // moves' paths as a subtitle, as this transaction holds them now.
    std::array<QHash<QString, QList<qint64>>, 2> links_;
};

// The same in one transaction of its own. Never fails: a failure leaves no
// change and is logged as "Library row did not follow <old>: <error>".
void followRenameInLibrary(LibraryDatabase& database, const QString& oldPath, const QString& newPath);

}  // namespace vlx
