#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// What a step into or out of the trash writes down in its journal details, so
// that the start after a kill can finish it as the service would have.

// A move into the trash: the ".meta.json" note and the "trash" entry's
// details; null details when the caller's own records tell the change.
struct TrashMoveFacts {
    nlohmann::ordered_json note;
    nlohmann::ordered_json entryDetails;
    // The Track Record entry whose "trashPath" names the file: it names the
    // trashed path from the moment the move is recorded, live or at the next
    // start.
    std::optional<qint64> keptBy = std::nullopt;
    // A move a recorded change waits for (the trash of an original set aside
    // for its replacement): cut off before it was taken, the next start takes
    // it rather than leave the file where the change put it.
    bool finishAfterKill = false;
};
QString trashMoveStepDetails(const TrashMoveFacts& facts);
std::optional<TrashMoveFacts> trashMoveFactsOf(const std::optional<QString>& stepDetails);
// Points the "trashPath" of the entry `keptBy` at `trashed`, in the caller's
// transaction; an entry that is gone is left alone.
DbResult<void> pointKeepingEntryIn(DbSession& session, qint64 keptBy, const QString& trashed);

// A restore: the "trash_restore" entry's details (null when the caller's own
// records tell the change) and the details of the "trash" entry that moved
// the file in (they may hold its library row).
struct TrashRestoreFacts {
    nlohmann::ordered_json entryDetails;
    std::optional<QString> trashEntryDetails;
};
QString trashRestoreStepDetails(const TrashRestoreFacts& facts);
std::optional<TrashRestoreFacts> trashRestoreFactsOf(const std::optional<QString>& stepDetails);

// A file removed for good: whether it was in the trash (its note goes with
// it) and the "libraryRow" snapshot of the row that leaves the library with
// it, or null.
struct DeleteStepFacts {
    bool inTrash = false;
    nlohmann::ordered_json libraryRow;
    // A delete a recorded change waits for, taken at the next start when a
    // kill cut it off before it was (see `TrashMoveFacts`).
    bool finishAfterKill = false;
};
QString deleteStepDetails(const DeleteStepFacts& facts);
DeleteStepFacts deleteStepFactsOf(const std::optional<QString>& stepDetails);

// The note beside a trashed file; the bytes written come from it alone.
nlohmann::ordered_json trashNote(const QString& originalPath, const QDateTime& deletedAt, std::optional<qint64> itemId);
QByteArray trashNoteText(const nlohmann::ordered_json& note);
// The note's original path, or empty.
QString originalPathInNote(const nlohmann::ordered_json& note);

// The "trash" entry of a file moved from `originalPath` into the trash.
TrackRecordEntry trashMoveEntry(const QString& originalPath, const QString& trashedPath, const QString& source,
                                const QDateTime& changedAt, const std::optional<QString>& batchId,
                                const nlohmann::ordered_json& details);
// The "trash_restore" entry of a file moved back from the trash.
TrackRecordEntry trashRestoreEntry(const QString& trashedPath, const QString& destination, const QDateTime& changedAt,
                                   const nlohmann::ordered_json& details);

// The same details marked as written by start-up recovery.
nlohmann::ordered_json recoveredTrashDetails(nlohmann::ordered_json details);

}  // namespace vlx
