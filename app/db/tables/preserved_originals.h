#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The register of original files that a feature kept aside instead of
// deleting: one row per preserved copy. `track_record_entry_id` is a plain
// number; a row outlives the entry it names.
// clang-format off
#define VLX_PRESERVED_ORIGINALS_COLUMNS(COL) \
    COL(id,                 "id",                    Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(sourceFeature,      "source_feature",        Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(trackRecordEntryId, "track_record_entry_id", Integer,  Nullable, NoDefault,          {},    NoExtra) \
    COL(originalPath,       "original_path",         Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(preservedPath,      "preserved_path",        Text,     NotNull,  NoDefault,          {},    Constraint("NOT NULL UNIQUE")) \
    COL(sizeBytes,          "size_bytes",            Integer,  NotNull,  DefaultInt(0),      0,     NoExtra) \
    COL(createdAt,          "created_at",            DateTime, NotNull,  NoDefault,          {},    NoExtra) \
    COL(retentionUntil,     "retention_until",       DateTime, Nullable, NoDefault,          {},    NoExtra) \
    COL(userMarkedKeep,     "user_marked_keep",      Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(notes,              "notes",                 Text,     Nullable, NoDefault,          {},    NoExtra)
// clang-format on

struct PreservedOriginal {
    VLX_ROW_FIELDS(VLX_PRESERVED_ORIGINALS_COLUMNS)
};
struct PreservedOriginalsCompanion {
    VLX_COMPANION_FIELDS(VLX_PRESERVED_ORIGINALS_COLUMNS)
};
// `PreservedOriginals` names the preserved-originals service.
VLX_TABLE_CLASS(PreservedOriginalsTable, PreservedOriginal, PreservedOriginalsCompanion)

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back. A second row for a stored
// `preserved_path` fails on the unique constraint.
DbResult<SaveOutcome> registerPreservedOriginal(DbSession& session, PreservedOriginal& original);
DbResult<SaveOutcome> registerPreservedOriginal(LibraryDatabase& database, PreservedOriginal& original);
DbResult<std::optional<PreservedOriginal>> preservedOriginalById(DbSession& session, qint64 id);
// Every row, newest first.
DbResult<std::vector<PreservedOriginal>> allPreservedOriginals(DbSession& session);
// Every `preserved_path`.
DbResult<QStringList> preservedPaths(DbSession& session);
// Marks a copy to be kept for good (clearing its retention) or clears the
// mark (leaving the retention as it is). Missing when the row is gone.
DbResult<SaveOutcome> markPreservedOriginalKeep(DbSession& session, qint64 id, bool keep);
// The copies due for purging at `time`: not marked keep, with a retention
// earlier than `time`.
DbResult<std::vector<PreservedOriginal>> expiredPreservedOriginals(DbSession& session, const QDateTime& time);
// Deletes the row with this id; yields the count (0 when there was none).
DbResult<int> deletePreservedOriginal(DbSession& session, qint64 id);
// Whether any row came from `sourceFeature`.
DbResult<bool> hasPreservedOriginalsFrom(DbSession& session, const QString& sourceFeature);
// Deletes the rows with these ids, 500 to a statement, all in one
// transaction; yields the count.
DbResult<int> deletePreservedOriginalsByIds(DbSession& session, const std::vector<qint64>& ids);
// Deletes the rows of one undone change: those naming the Track Record entry
// and those whose preserved path is `preservedPath`. Yields the count.
DbResult<int> deletePreservedOriginalsOf(DbSession& session, std::optional<qint64> trackRecordEntryId,
                                         const QString& preservedPath);
// The sum of `size_bytes` over all rows; 0 when there are none.
DbResult<qint64> preservedOriginalsTotalSize(DbSession& session);

}  // namespace vlx
