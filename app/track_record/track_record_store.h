#pragma once

// Reading and removing Track Record rows, and the readers of the `details`
// documents that an undo relies on (that of a server match change is
// app/match_audit/server_match_change.h). Saving one entry, the JSON
// form and the batch save live beside the table
// (app/db/tables/track_record_audit_log.h) and with the rename run
// (app/file_changes/rename_records.h).

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// Every row of the table, undone ones included, in the table's own order:
// every consumer sorts for itself.
DbResult<std::vector<TrackRecordEntry>> loadTrackRecordEntries(DbSession& session);
DbResult<std::vector<TrackRecordEntry>> loadTrackRecordEntries(LibraryDatabase& database);

// Removes the rows with the given ids in one transaction, in chunks small
// enough for the statement's variable limit; yields how many rows went.
DbResult<int> deleteTrackRecordEntries(DbSession& session, const std::vector<qint64>& ids);
DbResult<int> deleteTrackRecordEntries(LibraryDatabase& database, const std::vector<qint64>& ids);

// Removes every row changed strictly before `cutoff`, active and undone
// alike; yields how many rows went.
DbResult<int> deleteTrackRecordEntriesBefore(DbSession& session, const QDateTime& cutoff);
DbResult<int> deleteTrackRecordEntriesBefore(LibraryDatabase& database, const QDateTime& cutoff);

// A title override as one side of a recorded change.
struct TitleOverrideState {
    QString name;
    QString origin;
    friend bool operator==(const TitleOverrideState&, const TitleOverrideState&) = default;
};

// The record of a set, clear or drop of a title override.
struct MatchJournalEntry {
    QString kind;  // "show" or "movie"
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    QString serviceName;
    std::optional<TitleOverrideState> before;
    std::optional<TitleOverrideState> after;
    QString reason;  // "user" or "rematch"
};

// Reads a title override record; nothing for a record that cannot be trusted
// (no text, not an object, a newer schema, an unknown kind, no usable id).
// Never fails.
std::optional<MatchJournalEntry> readMatchJournalEntry(const std::optional<QString>& details);

}  // namespace vlx
