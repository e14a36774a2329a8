#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;
class ScanStorageHealth;
class UnreachableFilesReport;

// One library row whose file is gone from disk.
struct MissingEntry {
    QString kind;  // "episode", "movie" or "media" (Home media)
    qint64 id = 0;
    QString path;
    QString label;  // the show name or title, else the file name

    // "<kind>:<id>", the key screens select entries by.
    QString key() const { return kind + QLatin1Char(':') + QString::number(id); }
    bool operator==(const MissingEntry&) const = default;
};

// The missing episode and film rows, by whether they are scheduled for removal.
struct MissingSummary {
    std::optional<QDateTime> earliestDue;
    int unscheduled = 0;
    int scheduled = 0;
    bool operator==(const MissingSummary&) const = default;
};

// The missing entries whose folder can be reached: episodes, then films, then
// Home media, each in table order. Episode and film rows count as missing by
// their flag; a Home media row only when no file is at its path now. A row
// under a folder with a storage problem is counted in `unreachable` instead.
// Re-checks storage first when its last check is stale. Blocking.
DbResult<std::vector<MissingEntry>> findMissingEntries(LibraryDatabase& database, ScanStorageHealth& storage,
                                                       UnreachableFilesReport& unreachable);

// Deletes the entries' rows (rows only, never files) in one transaction and
// yields how many went; "episode" and "media" reach their own tables, any
// other kind the films. The list may be older than the disk and the table: an
// entry whose file is back, or whose row now points elsewhere, is kept.
// Blocking.
DbResult<int> deleteMissingEntries(LibraryDatabase& database, const std::vector<MissingEntry>& entries);

// Gives every missing, unscheduled episode and film row the due time now + 15
// days in one transaction; rows already scheduled keep theirs. Yields the
// rows changed.
DbResult<int> scheduleAllMissingRemoval(DbSession& session, const Clock& clock);

DbResult<MissingSummary> missingSummary(DbSession& session);

}  // namespace vlx
