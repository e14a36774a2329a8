#include "app/db/tables/watchfolder_configs.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

using namespace vlx::col;

const TableDef& WatchfolderConfigs::definition() {
    static const TableDef table("watchfolder_configs", "WatchfolderConfigsCompanion",
                                {VLX_COLUMN_DEFS(VLX_WATCHFOLDER_CONFIGS_COLUMNS)}, InsertMode::OrReplace,
                                {{QStringLiteral("source_path")}});
    return table;
}
VLX_TABLE_AS_COMPANION(WatchfolderConfigs, VLX_WATCHFOLDER_CONFIGS_COLUMNS)
VLX_TABLE_CODEC(WatchfolderConfigs, VLX_WATCHFOLDER_CONFIGS_COLUMNS)

DbResult<SaveOutcome> saveWatchfolderConfig(DbSession& session, WatchfolderConfig& folder) {
    return saveModelRow<WatchfolderConfigs>(session, folder);
}

DbResult<SaveOutcome> saveWatchfolderConfig(LibraryDatabase& database, WatchfolderConfig& folder) {
    return saveOnWorker(database, folder, [](DbSession& session, WatchfolderConfig& copy) {
        return saveWatchfolderConfig(session, copy);
    });
}

DbResult<std::vector<WatchfolderConfig>> allWatchfolderConfigs(DbSession& session) {
    return selectWhere<WatchfolderConfigs>(session, "ORDER BY id");
}

DbResult<std::vector<WatchfolderConfig>> enabledWatchfolderConfigs(DbSession& session) {
    return selectWhere<WatchfolderConfigs>(session, "WHERE enabled = 1 ORDER BY id");
}

DbResult<std::optional<WatchfolderConfig>> watchfolderConfigById(DbSession& session, qint64 id) {
    return selectById<WatchfolderConfigs>(session, id);
}

DbResult<SaveOutcome> setWatchfolderEnabled(DbSession& session, qint64 id, bool enabled) {
    WatchfolderConfigsCompanion companion;
    companion.enabled = enabled;
    return updateById<WatchfolderConfigs>(session, companion, id);
}

DbResult<SaveOutcome> recordWatchfolderFile(DbSession& session, qint64 id, const QDateTime& at) {
    auto changed = session.write(
        "UPDATE watchfolder_configs SET last_triggered_at = ?, processed_count = COALESCE(processed_count, 0) + 1 "
        "WHERE id = ?",
        {toSqlValue(at), id}, {{QStringLiteral("watchfolder_configs"), TableChangeKind::Update}});
    if (!changed) return tl::make_unexpected(changed.error());
    return SaveOutcome{id, *changed > 0 ? SaveOutcome::Kind::Updated : SaveOutcome::Kind::Missing};
}

DbResult<int> deleteWatchfolderConfig(DbSession& session, qint64 id) {
    return deleteRowsByIds(session, WatchfolderConfigs::definition(), {id});
}

nlohmann::ordered_json watchfolderConfigExportJson(const WatchfolderConfig& folder) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sourcePath"] = folder.sourcePath.toStdString();
    json["destinationRootPath"] = exportJsonValue(folder.destinationRootPath);
    json["namingPresetId"] = exportJsonValue(folder.namingPresetId);
    json["autoRenameOnMatch"] = folder.autoRenameOnMatch;
    json["quietPeriodSeconds"] = exportJsonValue(folder.quietPeriodSeconds);
    json["enabled"] = folder.enabled;
    json["lastTriggeredAt"] = exportJsonValue(folder.lastTriggeredAt);
    json["processedCount"] = exportJsonValue(folder.processedCount);
    json["pipelineTemplateId"] = exportJsonValue(folder.pipelineTemplateId);
    return json;
}

std::optional<qint64> restoredPipelineTemplateId(std::optional<qint64> exported, const RestoredIds& restored) {
    if (!exported) return std::nullopt;
    // A one-step template made from rename profile p has the id -1000 - p.
    constexpr qint64 kRenameProfileTemplateBase = -1000;
    if (*exported < kRenameProfileTemplateBase + 1) {
        const auto profile = RestoredIds::lookUp(restored.renameProfiles, kRenameProfileTemplateBase - *exported);
        if (!profile) return std::nullopt;
        return kRenameProfileTemplateBase - *profile;
    }
    if (*exported < 0) return exported;
    return RestoredIds::lookUp(restored.pipelineTemplates, *exported);
}

DbResult<int> restoreWatchfolderConfigs(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                        const RestoredIds& restored) {
    auto entries = strictObjectsOf(list, "watchfolderConfigs");
    if (!entries) return tl::make_unexpected(entries.error());
    return session.transaction([&]() -> DbResult<int> {
        if (documentVersion >= 2) {
            if (auto cleared = deleteAllRows<WatchfolderConfigs>(session); !cleared) return cleared;
        }
        int stored = 0;
        for (const nlohmann::ordered_json* entry : *entries) {
            ExportReader fields(*entry, QStringLiteral("watch folder"));
            WatchfolderConfig folder;
            folder.pipelineTemplateId = restoredPipelineTemplateId(fields.lenientWhole("pipelineTemplateId"), restored);
            folder.sourcePath = fields.text("sourcePath");
            folder.destinationRootPath = fields.textOrNull("destinationRootPath");
            folder.namingPresetId = fields.textOrNull("namingPresetId");
            folder.autoRenameOnMatch = fields.flag("autoRenameOnMatch", false);
            folder.quietPeriodSeconds = fields.wholeOrNull("quietPeriodSeconds");
            folder.processedCount = fields.wholeOrNull("processedCount");
            folder.enabled = fields.flag("enabled", true);
            folder.lastTriggeredAt = fields.dateOrNull("lastTriggeredAt");
            if (fields.failed()) return refusedEntry(fields);
            if (auto saved = saveWatchfolderConfig(session, folder); !saved) return tl::make_unexpected(saved.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
