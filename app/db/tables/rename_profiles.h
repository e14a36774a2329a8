#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/restored_ids.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The rename profiles of the rename-rule engine: a named, ordered list of
// rename rules (JSON text) with the file extensions it applies to. Built-in
// profiles are rows marked built-in, recognised by name.
// clang-format off
#define VLX_RENAME_PROFILES_COLUMNS(COL) \
    COL(id,               "id",                Integer,  NotNull,  AutoId,                 0,                        NoExtra) \
    COL(name,             "name",              Text,     NotNull,  NoDefault,              {},                       NoExtra) \
    COL(description,      "description",       Text,     NotNull,  DefaultText(""),        {},                       NoExtra) \
    COL(extensionFilters, "extension_filters", Text,     NotNull,  DefaultText("[\"*\"]"), QStringLiteral("[\"*\"]"), NoExtra) \
    COL(rulesJson,        "rules_json",        Text,     NotNull,  DefaultText("[]"),      QStringLiteral("[]"),     NoExtra) \
    COL(autoApply,        "auto_apply",        Boolean,  NotNull,  DefaultBool(false),     false,                    NoExtra) \
    COL(isBuiltIn,        "is_built_in",       Boolean,  NotNull,  DefaultBool(false),     false,                    NoExtra) \
    COL(createdAt,        "created_at",        DateTime, Nullable, NoDefault,              {},                       NoExtra) \
    COL(updatedAt,        "updated_at",        DateTime, Nullable, NoDefault,              {},                       NoExtra)
// clang-format on

struct RenameProfile {
    VLX_ROW_FIELDS(VLX_RENAME_PROFILES_COLUMNS)
};
struct RenameProfilesCompanion {
    VLX_COMPANION_FIELDS(VLX_RENAME_PROFILES_COLUMNS)
};
VLX_TABLE_CLASS(RenameProfiles, RenameProfile, RenameProfilesCompanion)

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back.
DbResult<SaveOutcome> saveRenameProfile(DbSession& session, RenameProfile& profile);
DbResult<SaveOutcome> saveRenameProfile(LibraryDatabase& database, RenameProfile& profile);
// Every row, built-in ones included, in id order.
DbResult<std::vector<RenameProfile>> allRenameProfiles(DbSession& session);
DbResult<std::optional<RenameProfile>> renameProfileById(DbSession& session, qint64 id);
// Deletes the row unless it is built-in; yields the rows deleted.
DbResult<int> deleteRenameProfile(DbSession& session, qint64 id);
// Stores, in list order, each of `builtIns` whose name no built-in row has
// yet, as a new built-in row (not auto-applied) created and updated at `now`.
// Seeding again stores nothing. Yields the number stored.
DbResult<int> seedBuiltInRenameProfiles(DbSession& session, const std::vector<RenameProfile>& builtIns,
                                        const QDateTime& now);

// The profile's extension filters: the texts of the JSON array, or "*" alone
// when the column does not hold a JSON array of texts.
QStringList renameProfileExtensions(const RenameProfile& profile);

// The object of the library export: "id", "name", "description",
// "extensionFilters", "rulesJson" (the column texts as they stand),
// "autoApply", "isBuiltIn", "createdAt", "updatedAt". The id lets a restore
// point the pipeline steps that name a profile at its new row.
nlohmann::ordered_json renameProfileExportJson(const RenameProfile& profile);

// Restores the list "renameProfiles": from a document of version 2 on, every
// row is deleted first. Built-in entries are skipped (they come back with the
// next seeding); every other entry becomes a new row, and
// `restored.renameProfiles` records the new id of each exported id. Fails on
// a member of the wrong type. Yields the number of profiles stored.
DbResult<int> restoreRenameProfiles(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                    RestoredIds& restored);

}  // namespace vlx
