#include "app/db/tables/transcode_profiles.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

using namespace vlx::col;

const TableDef& TranscodeProfiles::definition() {
    static const TableDef table("transcode_profiles", "TranscodeProfilesCompanion",
                                {VLX_COLUMN_DEFS(VLX_TRANSCODE_PROFILES_COLUMNS)}, InsertMode::Plain, {},
                                {{35, "idx_transcode_profiles_is_built_in", "is_built_in"}});
    return table;
}
VLX_TABLE_AS_COMPANION(TranscodeProfiles, VLX_TRANSCODE_PROFILES_COLUMNS)
VLX_TABLE_CODEC(TranscodeProfiles, VLX_TRANSCODE_PROFILES_COLUMNS)

DbResult<SaveOutcome> saveTranscodeProfile(DbSession& session, TranscodeProfileRow& profile) {
    return saveModelRow<TranscodeProfiles>(session, profile);
}

DbResult<SaveOutcome> saveTranscodeProfile(LibraryDatabase& database, TranscodeProfileRow& profile) {
    return saveOnWorker(database, profile, [](DbSession& session, TranscodeProfileRow& copy) {
        return saveTranscodeProfile(session, copy);
    });
}

DbResult<std::vector<TranscodeProfileRow>> allTranscodeProfiles(DbSession& session) {
    return selectWhere<TranscodeProfiles>(session, "WHERE is_built_in = 0 ORDER BY id");
}

DbResult<std::optional<TranscodeProfileRow>> transcodeProfileById(DbSession& session, qint64 id) {
    return selectById<TranscodeProfiles>(session, id);
}

DbResult<int> deleteTranscodeProfile(DbSession& session, qint64 id) {
    return deleteRowsByIds(session, TranscodeProfiles::definition(), {id});
}

nlohmann::ordered_json transcodeProfileExportJson(const TranscodeProfileRow& profile) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = profile.id;
    json["name"] = profile.name.toStdString();
    json["description"] = exportJsonValue(profile.description);
    json["engineId"] = profile.engineId.toStdString();
    json["targetVideoCodec"] = exportJsonValue(profile.targetVideoCodec);
    json["videoCodecKey"] = exportJsonValue(profile.videoCodecKey);
    json["qualityValue"] = exportJsonValue(profile.qualityValue);
    json["videoBitrateKbps"] = exportJsonValue(profile.videoBitrateKbps);
    json["presetKey"] = exportJsonValue(profile.presetKey);
    json["targetResolution"] = exportJsonValue(profile.targetResolution);
    json["aspectRatioMode"] = profile.aspectRatioMode.toStdString();
    json["useGpuAcceleration"] = profile.useGpuAcceleration;
    json["audioHandling"] = profile.audioHandling.toStdString();
    json["audioBitrateKbps"] = exportJsonValue(profile.audioBitrateKbps);
    json["subtitleHandling"] = profile.subtitleHandling.toStdString();
    json["toneMap"] = profile.toneMap;
    json["preserveHdrMetadata"] = profile.preserveHdrMetadata;
    json["outputContainer"] = profile.outputContainer.toStdString();
    json["extraArgs"] = exportJsonValue(profile.extraArgs);
    json["outputMode"] = profile.outputMode.toStdString();
    json["versionTag"] = exportJsonValue(profile.versionTag);
    json["createdAt"] = exportJsonValue(profile.createdAt);
    return json;
}

namespace {

// A cleaned text; an empty one counts as missing.
std::optional<QString> cleanedOrNull(const ExportReader& fields, const char* key, int maxLength) {
    std::optional<QString> text = fields.cleaned(key, maxLength);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

TranscodeProfileRow restoredProfile(const ExportReader& fields, const QString& name) {
    TranscodeProfileRow profile;
    profile.name = name;
    profile.description = fields.cleaned("description", 1024);
    profile.isBuiltIn = false;
    profile.engineId = cleanedOrNull(fields, "engineId", 64).value_or(QStringLiteral("ffmpeg_bundled"));
    profile.targetVideoCodec = fields.cleaned("targetVideoCodec", 64);
    profile.videoCodecKey = fields.cleaned("videoCodecKey", 64);
    profile.qualityValue = fields.lenientWhole("qualityValue");
    profile.videoBitrateKbps = fields.lenientWhole("videoBitrateKbps");
    profile.presetKey = fields.cleaned("presetKey", 64);
    profile.targetResolution = fields.cleaned("targetResolution", 64);
    profile.aspectRatioMode = fields.cleaned("aspectRatioMode", 64, QStringLiteral("keep")).value_or(QString());
    profile.useGpuAcceleration = fields.notFalse("useGpuAcceleration");
    profile.audioHandling = fields.cleaned("audioHandling", 64, QStringLiteral("copy")).value_or(QString());
    profile.audioBitrateKbps = fields.lenientWhole("audioBitrateKbps");
    profile.subtitleHandling = fields.cleaned("subtitleHandling", 64, QStringLiteral("copy")).value_or(QString());
    profile.toneMap = fields.onlyTrue("toneMap");
    profile.preserveHdrMetadata = fields.notFalse("preserveHdrMetadata");
    profile.outputContainer = fields.cleaned("outputContainer", 64, QStringLiteral("mkv")).value_or(QString());
    profile.extraArgs = fields.cleaned("extraArgs", 1024);
    profile.outputMode = fields.cleaned("outputMode", 64, QStringLiteral("replaceOriginal")).value_or(QString());
    profile.versionTag = fields.cleaned("versionTag", 256);
    profile.createdAt = fields.lenientDate("createdAt");
    return profile;
}

}  // namespace

DbResult<int> restoreTranscodeProfiles(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                       RestoredIds& restored) {
    return session.transaction([&]() -> DbResult<int> {
        if (documentVersion >= 4) {
            auto cleared = session.write("DELETE FROM transcode_profiles WHERE is_built_in = 0", {},
                                         {{QStringLiteral("transcode_profiles"), TableChangeKind::Delete}});
            if (!cleared) return cleared;
        }
        int stored = 0;
        for (const nlohmann::ordered_json* entry : objectsWithIdFirst(list)) {
            const ExportReader fields(*entry, QStringLiteral("transcode profile"));
            const QString name = fields.cleaned("name", 256).value_or(QString());
            if (name.isEmpty()) continue;
            auto inserted =
                insertRestoredRow<TranscodeProfiles>(session, restoredProfile(fields, name), exportedId(*entry),
                                                     RestoredId::KeepWhenFree, restored.transcodeProfiles);
            if (!inserted) return tl::make_unexpected(inserted.error());
            ++stored;
        }
        return stored;
    });
}

}  // namespace vlx
