#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/restored_ids.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Where the user keeps media beyond the library folders: named storage tiers,
// which tier a file belongs to, and remote sources mounted at a local path.
// clang-format off
#define VLX_STORAGE_TIERS_COLUMNS(COL) \
    COL(id,            "id",             Integer, NotNull,  AutoId,             0,                     NoExtra) \
    COL(name,          "name",           Text,    NotNull,  NoDefault,          {},                    NoExtra) \
    COL(mountPath,     "mount_path",     Text,    NotNull,  NoDefault,          {},                    NoExtra) \
    COL(tierType,      "tier_type",      Text,    NotNull,  NoDefault,          {},                    NoExtra) \
    COL(capacityBytes, "capacity_bytes", Integer, Nullable, NoDefault,          {},                    NoExtra) \
    COL(sortOrder,     "sort_order",     Integer, NotNull,  DefaultInt(0),      0,                     NoExtra) \
    COL(isDefault,     "is_default",     Boolean, NotNull,  DefaultBool(false), false,                 NoExtra) \
    COL(colorHex,      "color_hex",      Text,    Nullable, NoDefault,          {},                    NoExtra)

// `tier_id` is a plain number, not a foreign key.
#define VLX_FILE_TIER_ASSIGNMENTS_COLUMNS(COL) \
    COL(id,                "id",                  Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(filePath,          "file_path",           Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(tierId,            "tier_id",             Integer,  Nullable, NoDefault,          {},    NoExtra) \
    COL(assignedAt,        "assigned_at",         DateTime, Nullable, NoDefault,          {},    NoExtra) \
    COL(movePending,       "move_pending",        Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(pendingTargetPath, "pending_target_path", Text,     Nullable, NoDefault,          {},    NoExtra)

#define VLX_STORAGE_SOURCE_CONFIGS_COLUMNS(COL) \
    COL(id,                  "id",                    Integer,  NotNull,  AutoId,             0,                     NoExtra) \
    COL(name,                "name",                  Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(sourceType,          "source_type",           Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(mountPath,           "mount_path",            Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(credentialKey,       "credential_key",        Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(autoDownloadEnabled, "auto_download_enabled", Boolean,  NotNull,  DefaultBool(false), false,                 NoExtra) \
    COL(autoDownloadPolicy,  "auto_download_policy",  Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(connectionString,    "connection_string",     Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(isConnected,         "is_connected",          Boolean,  NotNull,  DefaultBool(false), false,                 NoExtra) \
    COL(lastSyncAt,          "last_sync_at",          DateTime, Nullable, NoDefault,          {},                    NoExtra)
// clang-format on

struct StorageTier {
    VLX_ROW_FIELDS(VLX_STORAGE_TIERS_COLUMNS)
};
struct StorageTiersCompanion {
    VLX_COMPANION_FIELDS(VLX_STORAGE_TIERS_COLUMNS)
};
VLX_TABLE_CLASS(StorageTiers, StorageTier, StorageTiersCompanion)

struct FileTierAssignment {
    VLX_ROW_FIELDS(VLX_FILE_TIER_ASSIGNMENTS_COLUMNS)
};
struct FileTierAssignmentsCompanion {
    VLX_COMPANION_FIELDS(VLX_FILE_TIER_ASSIGNMENTS_COLUMNS)
};
VLX_TABLE_CLASS(FileTierAssignments, FileTierAssignment, FileTierAssignmentsCompanion)

struct StorageSourceConfig {
    VLX_ROW_FIELDS(VLX_STORAGE_SOURCE_CONFIGS_COLUMNS)
};
struct StorageSourceConfigsCompanion {
    VLX_COMPANION_FIELDS(VLX_STORAGE_SOURCE_CONFIGS_COLUMNS)
};
VLX_TABLE_CLASS(StorageSourceConfigs, StorageSourceConfig, StorageSourceConfigsCompanion)

// Saves: an update of every column by id (Missing when that row is gone),
// otherwise an insert with the new id written back; a tier and a source are
// inserted plainly, an assignment with insert or replace (a new assignment
// of a file replaces its old one).
DbResult<SaveOutcome> saveStorageTier(DbSession& session, StorageTier& tier);
DbResult<SaveOutcome> saveFileTierAssignment(DbSession& session, FileTierAssignment& assignment);
DbResult<SaveOutcome> saveStorageSourceConfig(DbSession& session, StorageSourceConfig& source);

// The dialogs' adds: a tier at sort order 0, not the default, with no
// capacity or colour; a source with no credential, policy or sync time,
// downloads and connection off, and no connection string when it is empty.
DbResult<StorageTier> addStorageTier(DbSession& session, const QString& name, const QString& mountPath,
                                     const QString& tierType);
DbResult<StorageSourceConfig> addStorageSource(DbSession& session, const QString& name, const QString& sourceType,
                                               const QString& mountPath, const QString& connectionString);

// Every row of each table, in id order.
DbResult<std::vector<StorageTier>> allStorageTiers(DbSession& session);
DbResult<std::optional<StorageTier>> storageTierById(DbSession& session, qint64 id);
DbResult<std::vector<StorageSourceConfig>> allStorageSourceConfigs(DbSession& session);
DbResult<std::optional<StorageSourceConfig>> storageSourceConfigById(DbSession& session, qint64 id);

// Library export forms. A tier carries its id so that a restore can point the
// assignments at the restored tier; an assignment carries no id of its own.
nlohmann::ordered_json storageTierExportJson(const StorageTier& tier);
nlohmann::ordered_json fileTierAssignmentExportJson(const FileTierAssignment& assignment);

// Restores "storageTiers" (from a document of version 2 on, the stored tiers
// are deleted first): each entry a new tier, its new id recorded in
// `restored.storageTiers`. Fails on a member of the wrong type.
DbResult<int> restoreStorageTiers(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                  RestoredIds& restored);
// Restores "fileTierAssignments" after the tiers (from version 2 on, the
// stored assignments are deleted first): each entry saved with insert or
// replace, its tier pointed at the restored tier, or at none when the
// document's tier was not restored.
DbResult<int> restoreFileTierAssignments(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                         const RestoredIds& restored);

}  // namespace vlx
