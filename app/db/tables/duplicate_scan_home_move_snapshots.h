#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The last duplicate scan, kept whole (one row in use), and the library rows
// that were moved into Home media, kept so that the move can be undone.
// clang-format off
#define VLX_DUPLICATE_SCAN_SNAPSHOTS_COLUMNS(COL) \
    COL(id,          "id",           Integer,  NotNull, AutoId,        0,  NoExtra) \
    COL(payloadJson, "payload_json", Text,     NotNull, NoDefault,     {}, NoExtra) \
    COL(groupCount,  "group_count",  Integer,  NotNull, DefaultInt(0), 0,  NoExtra) \
    COL(scannedAt,   "scanned_at",   DateTime, NotNull, NoDefault,     {}, NoExtra)

// No id: the file path is the primary key.
#define VLX_HOME_MOVE_SNAPSHOTS_COLUMNS(COL) \
    COL(filePath, "file_path", Text,     NotNull, NoDefault, {}, NoExtra) \
    COL(source,   "source",    Text,     NotNull, NoDefault, {}, NoExtra) \
    COL(rowJson,  "row_json",  Text,     NotNull, NoDefault, {}, NoExtra) \
    COL(movedAt,  "moved_at",  DateTime, NotNull, NoDefault, {}, NoExtra)
// clang-format on

struct DuplicateScanSnapshot {
    VLX_ROW_FIELDS(VLX_DUPLICATE_SCAN_SNAPSHOTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(DuplicateScanSnapshot)
};
struct DuplicateScanSnapshotsCompanion {
    VLX_COMPANION_FIELDS(VLX_DUPLICATE_SCAN_SNAPSHOTS_COLUMNS)
};
VLX_TABLE_CLASS(DuplicateScanSnapshots, DuplicateScanSnapshot, DuplicateScanSnapshotsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(DuplicateScanSnapshot)

struct HomeMoveSnapshotRow {
    VLX_ROW_FIELDS(VLX_HOME_MOVE_SNAPSHOTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(HomeMoveSnapshotRow)
};
struct HomeMoveSnapshotsCompanion {
    VLX_COMPANION_FIELDS(VLX_HOME_MOVE_SNAPSHOTS_COLUMNS)
};
VLX_TABLE_CLASS(HomeMoveSnapshots, HomeMoveSnapshotRow, HomeMoveSnapshotsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(HomeMoveSnapshotRow)

// Replaces the duplicate snapshot in one transaction: every row deleted, then
// one row inserted. A failure leaves the earlier snapshot. Yields the new id.
DbResult<qint64> replaceDuplicateScanSnapshot(DbSession& session, const QString& payloadJson, qint64 groupCount,
                                              const QDateTime& scannedAt);
// The first row, when there is one.
DbResult<std::optional<DuplicateScanSnapshot>> firstDuplicateScanSnapshot(DbSession& session);
// Whether a payload can be used: a JSON object of the schema
// "vlx-duplicate-scan" whose "version" (0 when missing) is 3 or lower.
bool isUsableDuplicateScanPayload(const QString& payloadJson);

// A library row moved into Home media: its kind ("episode" or "movie"), its
// path, the row as a compact JSON object by SQL column name, and the time.
struct HomeMoveSnapshot {
    QString source;
    QString filePath;
    QString rowJson;
    QDateTime movedAt;
};
// Writes the snapshots in one batch; a path that already has a snapshot keeps
// the older one. Yields the number written.
DbResult<int> insertHomeMoveSnapshots(DbSession& session, const std::vector<HomeMoveSnapshot>& snapshots);
// A stored row read back: nothing when its kind is unknown or its row is not
// a JSON object with a text "file_path". `valuesOnly` further requires every
// member to be null, a number, a text or a flag (the check of a restore).
std::optional<HomeMoveSnapshot> parseHomeMoveSnapshot(const HomeMoveSnapshotRow& row, bool valuesOnly = false);
// The rows of these paths (500 to a statement) or under a folder.
DbResult<std::vector<HomeMoveSnapshotRow>> homeMoveSnapshotsByPaths(DbSession& session, const QStringList& paths);
DbResult<std::vector<HomeMoveSnapshotRow>> homeMoveSnapshotsUnderFolder(DbSession& session, const QString& folder);
DbResult<int> deleteHomeMoveSnapshotsByPaths(DbSession& session, const QStringList& paths);
DbResult<int> deleteHomeMoveSnapshotsUnderFolder(DbSession& session, const QString& folder);

// The object of the library export: "filePath", "source", "rowJson", "movedAt".
nlohmann::ordered_json homeMoveSnapshotExportJson(const HomeMoveSnapshotRow& row);
// Restores "homeMoveSnapshots" (from version 4 on, the stored ones are
// deleted first): entries with a path of 1 to 4096 characters, texts for the
// kind and the row (at most 1,048,576 characters), a readable time and a row
// that passes the restore check are written in one batch; others are skipped.
DbResult<int> restoreHomeMoveSnapshots(DbSession& session, const nlohmann::ordered_json& list, int documentVersion);

}  // namespace vlx
