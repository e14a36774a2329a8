#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace vlx {

// One row per file of the Home media part of the library: home videos,
// photos, music and other files; at most one row per path.
// clang-format off
#define VLX_LIBRARY_MEDIA_ITEMS_COLUMNS(COL) \
    COL(id,          "id",           Integer,  NotNull,  AutoId,             0,                       NoExtra) \
    COL(filePath,    "file_path",    Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(displayPath, "display_path", Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(fileName,    "file_name",    Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(extension,   "extension",    Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(mediaType,   "media_type",   Text,     NotNull,  NoDefault,          QStringLiteral("Other"), NoExtra) \
    COL(title,       "title",        Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(album,       "album",        Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(artist,      "artist",       Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(description, "description",  Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(genre,       "genre",        Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(fileSize,    "file_size",    Integer,  Nullable, NoDefault,          {},                      NoExtra) \
    COL(resolution,  "resolution",   Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(duration,    "duration",     Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(tagsJson,    "tags_json",    Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(dateTaken,   "date_taken",   DateTime, Nullable, NoDefault,          {},                      NoExtra) \
    COL(addedAt,     "added_at",     DateTime, Nullable, NoDefault,          {},                      NoExtra) \
    COL(isMissing,   "is_missing",   Boolean,  NotNull,  DefaultBool(false), false,                   NoExtra)
// clang-format on

// A record with id 0 has not been stored yet; its kind starts as "Other".
struct LibraryMediaItem {
    VLX_ROW_FIELDS(VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)
};
struct LibraryMediaItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)
};
VLX_TABLE_CLASS(LibraryMediaItems, LibraryMediaItem, LibraryMediaItemsCompanion)

// Update by id (every column, nulls included), otherwise insert or replace: a
// stored row with the same path is replaced by the new row, which gets a new
// id; that id is written back.
DbResult<SaveOutcome> saveLibraryMediaItem(DbSession& session, LibraryMediaItem& item);
DbResult<SaveOutcome> saveLibraryMediaItem(LibraryDatabase& database, LibraryMediaItem& item);

// The new row of `item` as inserting its companion's cells writes it, checked
// the same way, for writes that queue many new rows.
DbResult<EncodedNewRow> encodeNewRow(const LibraryMediaItem& item);

// The object of "libraryMediaItems" in the library export, appended to `out`
// as compact JSON text: every column, date-times as local ISO-8601 texts, then
// the row id as a last member "id". Its text is the one the JSON library
// writes of the same object.
void appendLibraryMediaItemExportText(std::string& out, const LibraryMediaItem& item);
// A new record (id 0) from such an object, read leniently: a member of the
// wrong kind reads as missing, texts lose invisible characters and are cut to
// their column's limit, a missing name is the path's last segment. Nothing
// when the path is not a text of 1 to 4,096 characters.
std::optional<LibraryMediaItem> libraryMediaItemFromExportJson(const nlohmann::ordered_json& json);

}  // namespace vlx
