#pragma once

// Writes the library export document (schema "vlx-library-export", version 5,
// its 22 lists in their fixed order) as compact JSON text, row by row, without
// ever holding a whole table: each table is one query whose rows are turned
// into their export objects as they arrive. Episodes, films, Home media items
// and server connections carry their row id, so that a restore can point the
// playlists' items and server links at the rows that took their place; rename
// profiles and storage tiers carry theirs for the indexed files and the tier
// assignments that name them. Times are written with their offset, so that a
// backup means the same instants wherever and whenever it is restored.

#include "app/backups/library/backup_payload.h"
#include "app/db/db_error.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <string_view>

namespace vlx {

class DbSession;
class LibraryDatabase;

// Where the document's text goes, piece by piece.
using ExportTextSink = std::function<void(std::string_view text)>;

// Writes the document inside one read transaction, so that all 22 lists show
// the library at one moment. Runs where the session is (the database worker).
[[nodiscard]] DbResult<void> buildLibraryExport(DbSession& session, const QDateTime& exportedAt,
                                                const ExportTextSink& sink);

// The payload of a backup of the open library: the document is compressed
// while the worker writes it (one job), and sealed with the recovery key, when
// one is given, on the calling thread, which must not be the UI thread.
[[nodiscard]] Result<BackupPayload> buildLibraryBackupPayload(
    LibraryDatabase& database, const QDateTime& exportedAt, const std::optional<QString>& recoveryKey);

}  // namespace vlx
