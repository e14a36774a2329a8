/*
 * Stores two kinds of snapshot. A duplicate scan replaces the one before it, and a separate check
 * tells whether its payload can be used. Home-move snapshots are keyed by file path, and the first
 * one written for a path stays until it is deleted, by path, by folder or by a restore. The export
 * writes the stored rows as they are; the restore sends each entry through parseHomeMoveSnapshot
 * and then insertHomeMoveSnapshots, so both paths depend on the rules of those two functions.
 */
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"

#include "app/core/json.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

using namespace vlx::col;

// Nothing in the table itself limits it to one row; replaceDuplicateScanSnapshot does that by
// deleting before it inserts.
const TableDef& DuplicateScanSnapshots::definition() {
    static const TableDef table("duplicate_scan_snapshots", "DuplicateScanSnapshotsCompanion",
                                {VLX_COLUMN_DEFS(VLX_DUPLICATE_SCAN_SNAPSHOTS_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_GENERATED_RECORD_CODEC(DuplicateScanSnapshots, DuplicateScanSnapshot, VLX_DUPLICATE_SCAN_SNAPSHOTS_COLUMNS)

const TableDef& HomeMoveSnapshots::definition() {
    // With no id column, the key is named explicitly. It is what makes a second row for the same
    // path conflict, and OrIgnore then skips that row without an error.
    static const TableDef table("home_move_snapshots", "HomeMoveSnapshotsCompanion",
                                {VLX_COLUMN_DEFS(VLX_HOME_MOVE_SNAPSHOTS_COLUMNS)}, InsertMode::OrIgnore, {}, {},
                                {QStringLiteral("file_path")});
    return table;
}
VLX_GENERATED_RECORD_CODEC(HomeMoveSnapshots, HomeMoveSnapshotRow, VLX_HOME_MOVE_SNAPSHOTS_COLUMNS)

namespace {

// Both limits apply only to restored entries and are compared with QString::size(), which counts
// UTF-16 units: a character outside the basic plane, such as an emoji, counts as two.
constexpr int kPathLimit = 4096;
constexpr int kRowJsonLimit = 1048576;

// Rows arrive chunk by chunk with no ORDER BY, so their order need not follow `paths`. Paths
// without a snapshot are left out.
DbResult<std::vector<HomeMoveSnapshotRow>> snapshotsOfPaths(DbSession& session, const QStringList& paths) {
    std::vector<HomeMoveSnapshotRow> rows;
    const std::vector<QString> list(paths.begin(), paths.end());
    auto done = forEachChunk<QString>(list, kPreferredChunk, [&](const std::vector<QString>& chunk) -> DbResult<void> {
        auto found = selectWhere<HomeMoveSnapshots>(
            session, "WHERE file_path IN (" + placeholders(static_cast<int>(chunk.size())) + ')',
            SqlParams(chunk.begin(), chunk.end()));
        if (!found) return tl::make_unexpected(found.error());
        rows.insert(rows.end(), found->begin(), found->end());
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return rows;
}

}  // namespace

DbResult<qint64> replaceDuplicateScanSnapshot(DbSession& session, const QString& payloadJson, qint64 groupCount,
                                              const QDateTime& scannedAt) {
    return session.transaction([&]() -> DbResult<qint64> {
        // Has to run before the insert, or it would delete the new row as well.
        if (auto cleared = deleteAllRows<DuplicateScanSnapshots>(session); !cleared) {
            return tl::make_unexpected(cleared.error());
        }
        DuplicateScanSnapshotsCompanion companion;
        companion.payloadJson = payloadJson;
        companion.groupCount = groupCount;
        companion.scannedAt = scannedAt;
        return insertCompanion<DuplicateScanSnapshots>(session, companion);
    });
}

// An empty table is a success holding no snapshot, which callers can tell apart from a failed
// read.
DbResult<std::optional<DuplicateScanSnapshot>> firstDuplicateScanSnapshot(DbSession& session) {
    auto rows = selectWhere<DuplicateScanSnapshots>(session, "ORDER BY id LIMIT 1");
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return std::optional<DuplicateScanSnapshot>{};
    return std::optional<DuplicateScanSnapshot>(std::move(rows->front()));
}

bool isUsableDuplicateScanPayload(const QString& payloadJson) {
    // Parsing without exceptions turns malformed text into a discarded value. The object test must
    // come before value(), which throws on anything but an object; a missing "schema" becomes null
    // and does not match.
    const Json payload = Json::parse(payloadJson.toStdString(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object() || payload.value("schema", Json()) != "vlx-duplicate-scan") {
        return false;
    }
    const auto version = payload.find("version");
    if (version == payload.end()) return true;
    // Versions 3 and below pass and 4 is refused, as are 2.0, "2" and null, because the number
    // must be stored as an integer.
    return version->is_number_integer() && version->get<qint64>() <= 3;
}

// An empty list returns before a transaction is opened. When restoreHomeMoveSnapshots calls this,
// its own transaction is already open, so the two nest.
DbResult<int> insertHomeMoveSnapshots(DbSession& session, const std::vector<HomeMoveSnapshot>& snapshots) {
    if (snapshots.empty()) return 0;
    return session.transaction([&]() -> DbResult<int> {
        int written = 0;
        for (const HomeMoveSnapshot& snapshot : snapshots) {
            HomeMoveSnapshotsCompanion companion;
            companion.filePath = snapshot.filePath;
            companion.source = snapshot.source;
            companion.rowJson = snapshot.rowJson;
            companion.movedAt = snapshot.movedAt;
            auto inserted = insertRow(session, HomeMoveSnapshots::definition(), HomeMoveSnapshots::cells(companion),
                                      InsertMode::OrIgnore);
            if (!inserted) return tl::make_unexpected(inserted.error());
            // Ignored rows are not counted: three snapshots, one of them for a path already
            // stored, yield 2. Of two snapshots for one path in the same list, the first is kept.
            if (inserted->inserted) ++written;
        }
        return written;
    });
}

// Checks the kind first, then the JSON. The resulting path comes from the row's own column; the
// "file_path" inside the JSON only has to be a text and is not compared with it.
std::optional<HomeMoveSnapshot> parseHomeMoveSnapshot(const HomeMoveSnapshotRow& row, bool valuesOnly) {
    if (row.source != QLatin1String("episode") && row.source != QLatin1String("movie")) return std::nullopt;
    const Json object = Json::parse(row.rowJson.toStdString(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    const auto path = object.find("file_path");
    if (path == object.end() || !path->is_string()) return std::nullopt;
    if (valuesOnly) {
        // Only flat values are accepted here, so a member such as {"a": {"b": 1}} rejects the
        // whole row.
        for (const auto& [key, value] : object.items()) {
            if (value.is_object() || value.is_array() || value.is_binary()) return std::nullopt;
        }
    }
    // Dumping the parsed object normalises the spacing: { "file_path": "/a" } becomes
    // {"file_path":"/a"}.
    return HomeMoveSnapshot{row.source, row.filePath, QString::fromStdString(object.dump()), row.movedAt};
}

DbResult<std::vector<HomeMoveSnapshotRow>> homeMoveSnapshotsByPaths(DbSession& session, const QStringList& paths) {
    return snapshotsOfPaths(session, paths);
}

DbResult<std::vector<HomeMoveSnapshotRow>> homeMoveSnapshotsUnderFolder(DbSession& session, const QString& folder) {
    // The condition's text and its parameters belong together and must both be passed on.
    // deleteHomeMoveSnapshotsUnderFolder builds the same condition, so it removes the rows that
    // this lookup lists.
    const SqlCondition under = underFolder("file_path", folder, PathStyle::Posix);
    return selectWhere<HomeMoveSnapshots>(session, "WHERE " + under.sql + " ORDER BY file_path", under.params);
}

DbResult<int> deleteHomeMoveSnapshotsByPaths(DbSession& session, const QStringList& paths) {
    int deleted = 0;
    const std::vector<QString> list(paths.begin(), paths.end());
    auto done = forEachChunk<QString>(list, kPreferredChunk, [&](const std::vector<QString>& chunk) -> DbResult<void> {
        // This is hand-written SQL, so the affected table and the kind of change are stated beside
        // it and must match the statement.
        auto count = session.write(
            "DELETE FROM home_move_snapshots WHERE file_path IN (" + placeholders(static_cast<int>(chunk.size())) + ')',
            SqlParams(chunk.begin(), chunk.end()), {{QStringLiteral("home_move_snapshots"), TableChangeKind::Delete}});
        if (!count) return tl::make_unexpected(count.error());
        deleted += *count;
        return {};
    });
    if (!done) return tl::make_unexpected(done.error());
    return deleted;
}

DbResult<int> deleteHomeMoveSnapshotsUnderFolder(DbSession& session, const QString& folder) {
    const SqlCondition under = underFolder("file_path", folder, PathStyle::Posix);
    return session.write("DELETE FROM home_move_snapshots WHERE " + under.sql, under.params,
                         {{QStringLiteral("home_move_snapshots"), TableChangeKind::Delete}});
}

// No check is made here, so a row that parseHomeMoveSnapshot would refuse is still exported.
// `rowJson` stays a text holding JSON, not a nested object, because the restore reads it as a
// text.
nlohmann::ordered_json homeMoveSnapshotExportJson(const HomeMoveSnapshotRow& row) {
    Json json = Json::object();
    json["filePath"] = row.filePath.toStdString();
    json["source"] = row.source.toStdString();
    json["rowJson"] = row.rowJson.toStdString();
    json["movedAt"] = exportJsonValue(row.movedAt);
    return json;
}

// All entries are read and checked before the transaction starts, so the stored rows are untouched
// until the list to write is complete.
DbResult<int> restoreHomeMoveSnapshots(DbSession& session, const nlohmann::ordered_json& list, int documentVersion) {
    std::vector<HomeMoveSnapshot> kept;
    for (const Json* entry : objectsOfJsonList(list)) {
        const ExportReader fields(*entry, QStringLiteral("home-move snapshot"));
        const std::optional<QString> path = fields.lenientText("filePath");
        const std::optional<QString> source = fields.lenientText("source");
        const std::optional<QString> rowJson = fields.lenientText("rowJson");
        const std::optional<QDateTime> movedAt = fields.lenientDate("movedAt");
        if (!path || path->isEmpty() || path->size() > kPathLimit || !source || !rowJson ||
            rowJson->size() > kRowJsonLimit || !movedAt) {
            continue;
        }
        HomeMoveSnapshotRow row;
        row.filePath = *path;
        row.source = *source;
        row.rowJson = *rowJson;
        row.movedAt = *movedAt;
        if (auto snapshot = parseHomeMoveSnapshot(row, true)) kept.push_back(std::move(*snapshot));
    }
    return session.transaction([&]() -> DbResult<int> {
        // From version 4 on, the document replaces the table, even when no entry was kept. An
        // older document only adds: a path that is already stored keeps its present snapshot.
        if (documentVersion >= 4) {
            if (auto cleared = deleteAllRows<HomeMoveSnapshots>(session); !cleared) return cleared;
        }
        return insertHomeMoveSnapshots(session, kept);
    });
}

}  // namespace vlx
