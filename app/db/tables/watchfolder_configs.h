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

// The watch folders: monitored folders whose ready files go to a pipeline
// template or to the Switching Yard. A folder is watched at most once.
// `pipeline_template_id` is a plain number; negative ids name built-in templates.
// clang-format off
#define VLX_WATCHFOLDER_CONFIGS_COLUMNS(COL) \
    COL(id,                  "id",                    Integer,  NotNull,  AutoId,             0,     NoExtra) \
    COL(sourcePath,          "source_path",           Text,     NotNull,  NoDefault,          {},    NoExtra) \
    COL(destinationRootPath, "destination_root_path", Text,     Nullable, NoDefault,          {},    NoExtra) \
    COL(namingPresetId,      "naming_preset_id",      Text,     Nullable, NoDefault,          {},    NoExtra) \
    COL(autoRenameOnMatch,   "auto_rename_on_match",  Boolean,  NotNull,  DefaultBool(false), false, NoExtra) \
    COL(quietPeriodSeconds,  "quiet_period_seconds",  Integer,  Nullable, NoDefault,          {},    NoExtra) \
    COL(enabled,             "enabled",               Boolean,  NotNull,  DefaultBool(true),  true,  NoExtra) \
    COL(lastTriggeredAt,     "last_triggered_at",     DateTime, Nullable, NoDefault,          {},    NoExtra) \
    COL(processedCount,      "processed_count",       Integer,  Nullable, NoDefault,          {},    NoExtra) \
    COL(pipelineTemplateId,  "pipeline_template_id",  Integer,  Nullable, NoDefault,          {},    NoExtra)
// clang-format on

struct WatchfolderConfig {
    VLX_ROW_FIELDS(VLX_WATCHFOLDER_CONFIGS_COLUMNS)
};
struct WatchfolderConfigsCompanion {
    VLX_COMPANION_FIELDS(VLX_WATCHFOLDER_CONFIGS_COLUMNS)
};
VLX_TABLE_CLASS(WatchfolderConfigs, WatchfolderConfig, WatchfolderConfigsCompanion)

// The quiet period of a folder whose column is NULL.
inline constexpr int kDefaultQuietPeriodSeconds = 5;

// Update of every column by id (Missing when that row is gone), otherwise an
// insert or replace: a new record for a watched folder replaces the old row.
DbResult<SaveOutcome> saveWatchfolderConfig(DbSession& session, WatchfolderConfig& folder);
DbResult<SaveOutcome> saveWatchfolderConfig(LibraryDatabase& database, WatchfolderConfig& folder);
DbResult<std::vector<WatchfolderConfig>> allWatchfolderConfigs(DbSession& session);
DbResult<std::vector<WatchfolderConfig>> enabledWatchfolderConfigs(DbSession& session);
DbResult<std::optional<WatchfolderConfig>> watchfolderConfigById(DbSession& session, qint64 id);
// Switches a folder: `enabled` alone.
DbResult<SaveOutcome> setWatchfolderEnabled(DbSession& session, qint64 id, bool enabled);
// A handled file: `last_triggered_at` = `at`, `processed_count` one more
// (a NULL count becomes 1), in one update.
DbResult<SaveOutcome> recordWatchfolderFile(DbSession& session, qint64 id, const QDateTime& at);
DbResult<int> deleteWatchfolderConfig(DbSession& session, qint64 id);

// The object of the library export, without the id.
nlohmann::ordered_json watchfolderConfigExportJson(const WatchfolderConfig& folder);

// The template a restored folder runs: a built-in template's negative id as
// it is, a one-step rename template (below -999) pointed at its restored
// rename profile, a stored template pointed at the template restored from
// the same document; nothing otherwise, so that the folder's files go to the
// Switching Yard rather than through another pipeline.
std::optional<qint64> restoredPipelineTemplateId(std::optional<qint64> exported, const RestoredIds& restored);

// Restores "watchfolderConfigs" after the rename profiles and pipeline
// templates (from version 2 on, the stored folders are deleted first): each
// entry saved as a new record. Fails on a member of the wrong type.
DbResult<int> restoreWatchfolderConfigs(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                        const RestoredIds& restored);

}  // namespace vlx
