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

// The user's own transcode profiles. The built-in profiles live in the
// transcode planner with negative ids and are never rows; a row marked
// built-in is kept but listed and exported nowhere.
// clang-format off
#define VLX_TRANSCODE_PROFILES_COLUMNS(COL) \
    COL(id,                  "id",                   Integer,  NotNull,  AutoId,                          0,                                   NoExtra) \
    COL(name,                "name",                 Text,     NotNull,  NoDefault,                       {},                                  NoExtra) \
    COL(description,         "description",          Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(isBuiltIn,           "is_built_in",          Boolean,  NotNull,  DefaultBool(false),              false,                               NoExtra) \
    COL(engineId,            "engine_id",            Text,     NotNull,  DefaultText("ffmpeg_bundled"),   QStringLiteral("ffmpeg_bundled"),    NoExtra) \
    COL(targetVideoCodec,    "target_video_codec",   Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(videoCodecKey,       "video_codec_key",      Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(qualityValue,        "quality_value",        Integer,  Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(videoBitrateKbps,    "video_bitrate_kbps",   Integer,  Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(presetKey,           "preset_key",           Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(targetResolution,    "target_resolution",    Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(aspectRatioMode,     "aspect_ratio_mode",    Text,     NotNull,  DefaultText("keep"),             QStringLiteral("keep"),              NoExtra) \
    COL(useGpuAcceleration,  "use_gpu_acceleration", Boolean,  NotNull,  DefaultBool(true),               true,                                NoExtra) \
    COL(audioHandling,       "audio_handling",       Text,     NotNull,  DefaultText("copy"),             QStringLiteral("copy"),              NoExtra) \
    COL(audioBitrateKbps,    "audio_bitrate_kbps",   Integer,  Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(subtitleHandling,    "subtitle_handling",    Text,     NotNull,  DefaultText("copy"),             QStringLiteral("copy"),              NoExtra) \
    COL(toneMap,             "tone_map",             Boolean,  NotNull,  DefaultBool(false),              false,                               NoExtra) \
    COL(preserveHdrMetadata, "preserve_hdr_metadata", Boolean, NotNull,  DefaultBool(true),               true,                                NoExtra) \
    COL(outputContainer,     "output_container",     Text,     NotNull,  DefaultText("mkv"),              QStringLiteral("mkv"),               NoExtra) \
    COL(extraArgs,           "extra_args",           Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(outputMode,          "output_mode",          Text,     NotNull,  DefaultText("replaceOriginal"),  QStringLiteral("replaceOriginal"),   NoExtra) \
    COL(versionTag,          "version_tag",          Text,     Nullable, NoDefault,                       {},                                  NoExtra) \
    COL(createdAt,           "created_at",           DateTime, Nullable, NoDefault,                       {},                                  NoExtra)
// clang-format on

struct TranscodeProfileRow {
    VLX_ROW_FIELDS(VLX_TRANSCODE_PROFILES_COLUMNS)
};
struct TranscodeProfilesCompanion {
    VLX_COMPANION_FIELDS(VLX_TRANSCODE_PROFILES_COLUMNS)
};
VLX_TABLE_CLASS(TranscodeProfiles, TranscodeProfileRow, TranscodeProfilesCompanion)

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back.
DbResult<SaveOutcome> saveTranscodeProfile(DbSession& session, TranscodeProfileRow& profile);
DbResult<SaveOutcome> saveTranscodeProfile(LibraryDatabase& database, TranscodeProfileRow& profile);
// The custom profiles (not marked built-in), in id order.
DbResult<std::vector<TranscodeProfileRow>> allTranscodeProfiles(DbSession& session);
DbResult<std::optional<TranscodeProfileRow>> transcodeProfileById(DbSession& session, qint64 id);
// Yields the number of rows deleted (0 or 1).
DbResult<int> deleteTranscodeProfile(DbSession& session, qint64 id);

// The object of the library export: every column but `is_built_in`, in
// column order, "createdAt" as an ISO-8601 text or null.
nlohmann::ordered_json transcodeProfileExportJson(const TranscodeProfileRow& profile);

// Restores the profiles of the export list "transcodeProfiles": from a
// document of version 4 on, the custom rows are deleted first. Entries with
// an id come first; one whose cleaned name is empty is skipped. A profile
// keeps its exported id when no earlier entry and no stored row has it, and
// otherwise takes a new one; `restored.transcodeProfiles` records where each
// exported id went. Yields the number of profiles stored.
DbResult<int> restoreTranscodeProfiles(DbSession& session, const nlohmann::ordered_json& list, int documentVersion,
                                       RestoredIds& restored);

}  // namespace vlx
