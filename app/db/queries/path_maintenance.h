#pragma once

#include "app/db/db_session.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class TableDef;

// One row of a path that several rows share.
struct DuplicatePathRecord {
    std::optional<QDateTime> addedAt;
    qint64 id = 0;
    QString filePath;
    bool matched = false;        // the row's match status is "Matched"
    bool matchedByUser = false;  // and the user set the match himself
};
// The ids to delete so that each path keeps one row: the one the user
// matched, else one that was matched, else the newest; among equals the
// first given.
std::vector<qint64> olderDuplicatePathIds(const std::vector<DuplicatePathRecord>& records);

// Deletes the film or episode rows that repeat a path, keeping for each path
// the row olderDuplicatePathIds keeps; rows without a path are not copies of
// one another. Yields the rows deleted.
DbResult<int> removeDuplicatePathRows(DbSession& session, const TableDef& table);

// Gives the library rows of these files their display paths, where they have
// none yet, in one transaction over episodes, films and home media. Yields the
// rows changed. Pairs are (file path, display path), taken in order.
DbResult<int> backfillDisplayPaths(DbSession& session, const std::vector<std::pair<QString, QString>>& displayPaths);

// The display paths the library holds for these files (those without one are
// left out).
DbResult<QMap<QString, QString>> displayPathsFor(DbSession& session, const QStringList& filePaths);

// Forgets the certificate fingerprint a connection is waiting to have trusted.
DbResult<void> clearPendingCertificate(DbSession& session, qint64 connectionId);

}  // namespace vlx
