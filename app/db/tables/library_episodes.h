#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vlx {

// One row per TV episode file of the library: where it is, what the name
// parser and the match made of it, what probing and the integrity check found,
// and whether the file is still there.
// clang-format off
#define VLX_LIBRARY_EPISODES_COLUMNS(COL) \
    COL(id,                 "id",                   Integer,  NotNull,  AutoId,                 0,                         NoExtra) \
    COL(filePath,           "file_path",            Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(displayPath,        "display_path",         Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileName,           "file_name",            Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(extension,          "extension",            Text,     NotNull,  NoDefault,              {},                        NoExtra) \
    COL(seriesTmdbId,       "series_tmdb_id",       Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(seriesTvdbId,       "series_tvdb_id",       Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(showName,           "show_name",            Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(season,             "season",               Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(episode,            "episode",              Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(episodeTitle,       "episode_title",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(resolution,         "resolution",           Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileSize,           "file_size",            Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileHash,           "file_hash",            Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileIdentity,       "file_identity",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(linkCount,          "link_count",           Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(tracksJson,         "tracks_json",          Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(frameRate,          "frame_rate",           Real,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(hasSubtitle,        "has_subtitle",         Boolean,  NotNull,  DefaultBool(false),     false,                     NoExtra) \
    COL(subtitleLanguage,   "subtitle_language",    Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(subtitlePath,       "subtitle_path",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(matchStatus,        "match_status",         Text,     NotNull,  DefaultText("Unknown"), QStringLiteral("Unknown"), NoExtra) \
    COL(suggestedName,      "suggested_name",       Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(matchNotes,         "match_notes",          Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(matchConfidence,    "match_confidence",     Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(matchSource,        "match_source",         Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(integrityHash,      "integrity_hash",       Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(integrityStatus,    "integrity_status",     Text,     NotNull,  DefaultText("Unknown"), QStringLiteral("Unknown"), NoExtra) \
    COL(integrityDetail,    "integrity_detail",     Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(integrityCheckedAt, "integrity_checked_at", DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileDataCheckedAt,  "file_data_checked_at", DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(videoCodec,         "video_codec",          Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(audioCodec,         "audio_codec",          Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(audioChannels,      "audio_channels",       Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(isHdr,              "is_hdr",               Boolean,  NotNull,  DefaultBool(false),     false,                     NoExtra) \
    COL(hdrFormat,          "hdr_format",           Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(bitrateKbps,        "bitrate_kbps",         Integer,  Nullable, NoDefault,              {},                        NoExtra) \
    COL(qualityVerdict,     "quality_verdict",      Text,     NotNull,  DefaultText("unknown"), QStringLiteral("unknown"), NoExtra) \
    COL(qualityScore,       "quality_score",        Real,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(addedAt,            "added_at",             DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileCreatedAt,      "file_created_at",      DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(fileModifiedAt,     "file_modified_at",     DateTime, Nullable, NoDefault,              {},                        NoExtra) \
    COL(serverSource,       "server_source",        Text,     Nullable, NoDefault,              {},                        NoExtra) \
    COL(isMissing,          "is_missing",           Boolean,  NotNull,  DefaultBool(false),     false,                     NoExtra) \
    COL(removalDueAt,       "removal_due_at",       DateTime, Nullable, NoDefault,              {},                        NoExtra)
// clang-format on

// A record with id 0 has not been stored yet.
struct LibraryEpisode {
    VLX_ROW_FIELDS(VLX_LIBRARY_EPISODES_COLUMNS)
};
struct LibraryEpisodesCompanion {
    VLX_COMPANION_FIELDS(VLX_LIBRARY_EPISODES_COLUMNS)
};
VLX_TABLE_CLASS(LibraryEpisodes, LibraryEpisode, LibraryEpisodesCompanion)

// Update by id (every column, nulls included), otherwise insert or ignore; the
// new id is written back, or, when a stored row with the same unique path made
// the insert be ignored, that row's id.
DbResult<SaveOutcome> saveLibraryEpisode(DbSession& session, LibraryEpisode& episode);
DbResult<SaveOutcome> saveLibraryEpisode(LibraryDatabase& database, LibraryEpisode& episode);
// Saves every episode in one transaction the same way, without writing new
// ids back; an empty list writes nothing.
DbResult<void> saveLibraryEpisodes(DbSession& session, const std::vector<LibraryEpisode>& episodes);
DbResult<void> saveLibraryEpisodes(LibraryDatabase& database, const std::vector<LibraryEpisode>& episodes);

// The new row of `episode` as inserting its companion's cells writes it, checked
// the same way, for writes that queue many new rows.
DbResult<EncodedNewRow> encodeNewRow(const LibraryEpisode& episode);

// The object of "libraryEpisodes" in the library export, appended to `out` as
// compact JSON text: every column in the export's own member order, date-times
// as local ISO-8601 texts, then the row id as a last member "id". Its text is
// the one the JSON library writes of the same object.
void appendLibraryEpisodeExportText(std::string& out, const LibraryEpisode& episode);

}  // namespace vlx
