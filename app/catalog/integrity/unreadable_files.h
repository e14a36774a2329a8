#pragma once

#include "app/catalog/integrity/readability_sweep.h"
#include "app/db/db_error.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// One library file whose readability check did not pass.
struct UnreadableRow {
    qint64 id = 0;
    bool isEpisode = false;  // a `library_episodes` row; else a `library_movies` row
    QString fileName;
    QString path;
    QString status;  // the stored `integrity_status`
    std::optional<QString> detail;
    // The stored `integrity_hash`; it tells a file that could not be read
    // from one whose content is damaged.
    std::optional<QString> hash;

    bool operator==(const UnreadableRow&) const = default;
};

// "e<id>" for an episode row, "m<id>" for a film row: an episode and a film
// may share an id, so selections and marks are kept by this key.
QString unreadableRowKey(const UnreadableRow& row);

// The rows whose stored status is neither "OK" nor "Unknown", at most 500 per
// table: episodes first, then films, each in the database's order.
DbResult<std::vector<UnreadableRow>> selectUnreadableRows(DbSession& session);

// The files the readability sweep has not looked at yet, at most 1,000 per
// table, counted with the sweep's own backlog query and filter (files in
// excluded folders are never looked at, so they are not waiting).
DbResult<int> countUnreadablePending(DbSession& session, const BacklogFilter& filter);

// The present files that lie in folders the readability sweep leaves alone,
// at most 1,000 per table.
DbResult<int> countUnreadableExcluded(DbSession& session, const BacklogFilter& filter);

// What the unreadable files view shows.
struct UnreadableListing {
    std::vector<UnreadableRow> rows;
    int pending = 0;
    int excluded = 0;  // files in folders that checks leave alone
};

// Reads the rows and the pending and excluded counts. A failure is logged;
// the rows read before it are kept and both counts are 0. Blocking: call it
// on a worker.
UnreadableListing loadUnreadableListing(LibraryDatabase& database, const BacklogFilter& filter = {});

// Whether a stored stamp says nothing about the file's content: the check ran
// out of time, or the file could not be read at all (its fingerprint is a
// read error and the probe named no damage). Such a file may be whole, so it
// is never offered for deletion.
bool isUnjudgedStamp(const UnreadableRow& row);

// The explanation under a row.
QString integrityStatusText(const UnreadableRow& row);

// The rows whose key is in `keys`, in list order.
std::vector<UnreadableRow> rowsWithKeys(const std::vector<UnreadableRow>& rows, const QStringList& keys);

}  // namespace vlx
