#include "app/db/tables/rename_profiles.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

#include <QSet>

namespace vlx {

using namespace vlx::col;

const TableDef& RenameProfiles::definition() {
    static const TableDef table("rename_profiles", "RenameProfilesCompanion",
                                {VLX_COLUMN_DEFS(VLX_RENAME_PROFILES_COLUMNS)}, InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(RenameProfiles, VLX_RENAME_PROFILES_COLUMNS)
VLX_TABLE_CODEC(RenameProfiles, VLX_RENAME_PROFILES_COLUMNS)

DbResult<SaveOutcome> saveRenameProfile(DbSession& session, RenameProfile& profile) {
    return saveModelRow<RenameProfiles>(session, profile);
}

DbResult<SaveOutcome> saveRenameProfile(LibraryDatabase& database, RenameProfile& profile) {
    return saveOnWorker(database, profile,
                        [](DbSession& session, RenameProfile& copy) { return saveRenameProfile(session, copy); });
}

DbResult<std::vector<RenameProfile>> allRenameProfiles(DbSession& session) {
    return selectWhere<RenameProfiles>(session, "ORDER BY id");
}

DbResult<std::optional<RenameProfile>> renameProfileById(DbSession& session, qint64 id) {
    return selectById<RenameProfiles>(session, id);
}

DbResult<int> deleteRenameProfile(DbSession& session, qint64 id) {
    return session.write("DELETE FROM rename_profiles WHERE id = ? AND is_built_in = 0", {id},
                         {{QStringLiteral("rename_profiles"), TableChangeKind::Delete}});
}

DbResult<int> seedBuiltInRenameProfiles(DbSession& session, const std::vector<RenameProfile>& builtIns,
                                        const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        auto stored = selectWhere<RenameProfiles>(session, "WHERE is_built_in = 1");
        if (!stored) return tl::make_unexpected(stored.error());
        QSet<QString> present;
        for (const RenameProfile& row : *stored) present.insert(row.name);
        int seeded = 0;
        for (RenameProfile profile : builtIns) {
            if (present.contains(profile.name)) continue;
            profile.id = 0;
            profile.isBuiltIn = true;
            profile.autoApply = false;
            profile.createdAt = now;
            profile.updatedAt = now;
            if (auto saved = saveRenameProfile(session, profile); !saved) return tl::make_unexpected(saved.error());
            present.insert(profile.name);
            ++seeded;
        }
        return seeded;
    });
}

QStringList renameProfileExtensions(const RenameProfile& profile) {
    const auto parsed = nlohmann::ordered_json::parse(profile.extensionFilters.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return {QStringLiteral("*")};
    QStringList extensions;
    for (const auto& entry : parsed) {
        if (!entry.is_string()) return {QStringLiteral("*")};
        extensions << QString::fromStdString(entry.get<std::string>());
    }
    return extensions;
}

nlohmann::ordered_json renameProfileExportJson(const RenameProfile& profile) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = profile.id;
    json["name"] = profile.name.toStdString();
    json["description"] = profile.description.toStdString();
    json["extensionFilters"] = profile.extensionFilters.toStdString();
    json["rulesJson"] = profile.rulesJson.toStdString();
    json["autoApply"] = profile.autoApply;
    json["isBuiltIn"] = profile.isBuiltIn;
    json["createdAt"] = exportJsonValue(profile.createdAt);
    json["updatedAt"] = exportJsonValue(profile.updatedAt);
    return json;
}

DbResult<int> restoreRenameProfiles(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                    RestoredIds& restored) {
    auto entries = strictObjectsOf(list, "renameProfiles");
    if (!entries) return tl::make_unexpected(entries.error());
    return session.transaction([&]() -> DbResult<int> {
        if (documentVersion >= 2) {
            if (auto cleared = deleteAllRows<RenameProfiles>(session); !cleared) return cleared;
        }
        int stored = 0;
        for (const nlohmann::ordered_json* entry : *entries) {
            ExportReader fields(*entry, QStringLiteral("rename profile"));
            if (fields.onlyTrue("isBuiltIn")) continue;
            RenameProfile profile;
            profile.name = fields.text("name");
            profile.description = fields.text("description");
            profile.extensionFilters = fields.text("extensionFilters", QStringLiteral("[\"*\"]"));
            profile.rulesJson = fields.text("rulesJson", QStringLiteral("[]"));
            profile.autoApply = fields.flag("autoApply", false);
            profile.createdAt = fields.dateOrNull("createdAt");
            profile.updatedAt = fields.dateOrNull("updatedAt");
            if (fields.failed()) return refusedEntry(fields);
            auto inserted = insertRestoredRow<RenameProfiles>(session, profile, exportedId(*entry), RestoredId::New,
                                                              restored.renameProfiles);
            if (!inserted) return tl::make_unexpected(inserted.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
