#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;

// The "subtitle_rescue" Track Record entry (source "Duplicates") for a
// subtitle track saved as `saved` from the copy `source`: its folder is the
// saved file's, where the change happened. Its details are `schemaVersion`,
// then `extraDetails` (an object), then the saved file's SHA-256, which the
// undo compares the file with before it takes it away. Reads `saved`.
TrackRecordEntry subtitleRescueEntry(const QString& source, const QString& saved, const QDateTime& changedAt,
                                     const nlohmann::ordered_json& extraDetails);

// At start-up, records a rescued subtitle track whose rename a kill cut off
// once it holds its name, as the rescue would have: a "subtitle_rescue"
// Track Record entry (source "Duplicates") naming the copy the track came
// from, so that an undo can take it away. Nothing for a step of another
// kind. Blocking.
std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step);

}  // namespace vlx
