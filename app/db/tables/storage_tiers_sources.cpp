/*
 * Stores storage tiers, the assignment of files to tiers, and storage sources, and moves the first
 * two through the library export. Saving and loading go through shared table helpers. Restoring
 * has an order: tiers come first and record which new id replaced which exported one, then
 * assignments use that record to point to the right tier. Each restore checks the list before it
 * opens a transaction and returns the number of entries stored.
 */
#include "app/db/tables/storage_tiers_sources.h"

#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

using namespace vlx::col;

const TableDef& StorageTiers::definition() {
    static const TableDef table("storage_tiers", "StorageTiersCompanion", {VLX_COLUMN_DEFS(VLX_STORAGE_TIERS_COLUMNS)},
                                InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(StorageTiers, VLX_STORAGE_TIERS_COLUMNS)
VLX_TABLE_CODEC(StorageTiers, VLX_STORAGE_TIERS_COLUMNS)

const TableDef& FileTierAssignments::definition() {
    // Insert-or-replace on the file path gives a file at most one assignment: saving a path that
    // is already present replaces its row instead of failing.
    static const TableDef table("file_tier_assignments", "FileTierAssignmentsCompanion",
                                {VLX_COLUMN_DEFS(VLX_FILE_TIER_ASSIGNMENTS_COLUMNS)}, InsertMode::OrReplace,
                                {{QStringLiteral("file_path")}});
    return table;
}
VLX_TABLE_AS_COMPANION(FileTierAssignments, VLX_FILE_TIER_ASSIGNMENTS_COLUMNS)
VLX_TABLE_CODEC(FileTierAssignments, VLX_FILE_TIER_ASSIGNMENTS_COLUMNS)

const TableDef& StorageSourceConfigs::definition() {
    static const TableDef table("storage_source_configs", "StorageSourceConfigsCompanion",
                                {VLX_COLUMN_DEFS(VLX_STORAGE_SOURCE_CONFIGS_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(StorageSourceConfigs, VLX_STORAGE_SOURCE_CONFIGS_COLUMNS)
VLX_TABLE_CODEC(StorageSourceConfigs, VLX_STORAGE_SOURCE_CONFIGS_COLUMNS)

DbResult<SaveOutcome> saveStorageTier(DbSession& session, StorageTier& tier) {
    return saveModelRow<StorageTiers>(session, tier);
}

DbResult<SaveOutcome> saveFileTierAssignment(DbSession& session, FileTierAssignment& assignment) {
    return saveModelRow<FileTierAssignments>(session, assignment);
}

DbResult<SaveOutcome> saveStorageSourceConfig(DbSession& session, StorageSourceConfig& source) {
    return saveModelRow<StorageSourceConfigs>(session, source);
}

DbResult<StorageTier> addStorageTier(DbSession& session, const QString& name, const QString& mountPath,
                                     const QString& tierType) {
    // Fields not set here keep the defaults of the type. The save takes the object by reference
    // and the same object is returned, so the caller sees what the save wrote into it.
    StorageTier tier;
    tier.name = name;
    tier.mountPath = mountPath;
    tier.tierType = tierType;
    auto saved = saveStorageTier(session, tier);
    if (!saved) return tl::make_unexpected(saved.error());
    return tier;
}

DbResult<StorageSourceConfig> addStorageSource(DbSession& session, const QString& name, const QString& sourceType,
                                               const QString& mountPath, const QString& connectionString) {
    StorageSourceConfig source;
    source.name = name;
    source.sourceType = sourceType;
    source.mountPath = mountPath;
    // An empty string leaves the field at its default, so "not given" is not stored as an empty
    // text.
    if (!connectionString.isEmpty()) source.connectionString = connectionString;
    auto saved = saveStorageSourceConfig(session, source);
    if (!saved) return tl::make_unexpected(saved.error());
    return source;
}

DbResult<std::vector<StorageTier>> allStorageTiers(DbSession& session) {
    return selectWhere<StorageTiers>(session, "ORDER BY id");
}

// A missing row and a failed query are told apart: the first is a success holding an empty
// optional, the second an error.
DbResult<std::optional<StorageTier>> storageTierById(DbSession& session, qint64 id) {
    return selectById<StorageTiers>(session, id);
}

DbResult<std::vector<StorageSourceConfig>> allStorageSourceConfigs(DbSession& session) {
    return selectWhere<StorageSourceConfigs>(session, "ORDER BY id");
}

DbResult<std::optional<StorageSourceConfig>> storageSourceConfigById(DbSession& session, qint64 id) {
    return selectById<StorageSourceConfigs>(session, id);
}

// ordered_json writes keys in the order they are set, so reordering these lines changes the
// exported text. The key names must match those read in restoreStorageTiers(). The id is exported
// because assignments refer to their tier by it.
nlohmann::ordered_json storageTierExportJson(const StorageTier& tier) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = tier.id;
    json["name"] = tier.name.toStdString();
    json["mountPath"] = tier.mountPath.toStdString();
    json["tierType"] = tier.tierType.toStdString();
    json["capacityBytes"] = exportJsonValue(tier.capacityBytes);
    json["sortOrder"] = tier.sortOrder;
    json["isDefault"] = tier.isDefault;
    json["colorHex"] = exportJsonValue(tier.colorHex);
    return json;
}

nlohmann::ordered_json fileTierAssignmentExportJson(const FileTierAssignment& assignment) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["filePath"] = assignment.filePath.toStdString();
    // This is the id within the exporting database; it has a meaning elsewhere only through the id
    // map built when the tiers are restored.
    json["tierId"] = exportJsonValue(assignment.tierId);
    json["assignedAt"] = exportJsonValue(assignment.assignedAt);
    json["movePending"] = assignment.movePending;
    json["pendingTargetPath"] = exportJsonValue(assignment.pendingTargetPath);
    return json;
}

// Must run before restoreFileTierAssignments() with the same `restored`, because it fills the tier
// id map read there.
DbResult<int> restoreStorageTiers(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                  RestoredIds& restored) {
    // Checked before the transaction, so a malformed list is refused while the existing rows are
    // still untouched.
    auto entries = strictObjectsOf(list, "storageTiers");
    if (!entries) return tl::make_unexpected(entries.error());
    return session.transaction([&]() -> DbResult<int> {
        // From version 2 on, the list replaces what is stored; an older document adds to it.
        // Clearing inside the transaction means that a refused entry later in the list also brings
        // the old tiers back.
        if (documentVersion >= 2) {
            if (auto cleared = deleteAllRows<StorageTiers>(session); !cleared) return cleared;
        }
        int stored = 0;
        for (const nlohmann::ordered_json* entry : *entries) {
            ExportReader fields(*entry, QStringLiteral("storage tier"));
            StorageTier tier;
            tier.name = fields.text("name");
            tier.mountPath = fields.text("mountPath");
            // A fallback value applies when the document has no such key.
            tier.tierType = fields.text("tierType", QStringLiteral("hdd"));
            tier.capacityBytes = fields.wholeOrNull("capacityBytes");
            tier.sortOrder = fields.whole("sortOrder", 0);
            tier.isDefault = fields.flag("isDefault", false);
            tier.colorHex = fields.textOrNull("colorHex");
            // The reader remembers a failed field, so one check after the last read covers them
            // all. It has to come before the insert, or a half-read tier would be stored.
            if (fields.failed()) return refusedEntry(fields);
            // The row gets a new id, and the pair of exported and new id goes into the map. A tier
            // exported as 3 may be stored as 8; an assignment that names tier 3 is then saved with
            // 8.
            auto inserted = insertRestoredRow<StorageTiers>(session, tier, exportedId(*entry), RestoredId::New,
                                                            restored.storageTiers);
            if (!inserted) return tl::make_unexpected(inserted.error());
            ++stored;
        }
        return stored;
    });
}

DbResult<int> restoreFileTierAssignments(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                         const RestoredIds& restored) {
    auto entries = strictObjectsOf(list, "fileTierAssignments");
    if (!entries) return tl::make_unexpected(entries.error());
    return session.transaction([&]() -> DbResult<int> {
        if (documentVersion >= 2) {
            // As with the tiers, clearing is part of the transaction, so an entry that fails keeps
            // the earlier assignments in place.
            if (auto cleared = deleteAllRows<FileTierAssignments>(session); !cleared) return cleared;
        }
        int stored = 0;
        for (const nlohmann::ordered_json* entry : *entries) {
            ExportReader fields(*entry, QStringLiteral("tier assignment"));
            FileTierAssignment assignment;
            assignment.filePath = fields.text("filePath");
            // Held in a local because an exported id may belong to a different tier in this
            // database; it must not reach the row before it is translated.
            const std::optional<qint64> exportedTier = fields.wholeOrNull("tierId");
            assignment.assignedAt = fields.dateOrNull("assignedAt");
            assignment.movePending = fields.flag("movePending", false);
            assignment.pendingTargetPath = fields.textOrNull("pendingTargetPath");
            if (fields.failed()) return refusedEntry(fields);
            // An assignment exported without a tier skips the lookup and keeps an unset tier id.
            if (exportedTier) assignment.tierId = RestoredIds::lookUp(restored.storageTiers, *exportedTier);
            // The table replaces by path, so in an older document, where nothing was cleared, an
            // imported assignment overrides the stored one for the same file. Within one list, the
            // later entry wins.
            if (auto saved = saveFileTierAssignment(session, assignment); !saved)
                return tl::make_unexpected(saved.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
