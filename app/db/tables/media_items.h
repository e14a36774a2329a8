#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/yard_item_words.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The Switching Yard: one row per file that waits for, or has gone through, a
// proposed rename.
// clang-format off
#define VLX_MEDIA_ITEMS_COLUMNS(COL) \
    COL(id,                "id",                  Integer,                    NotNull,  AutoId,                 0,                   NoExtra) \
    COL(originalPath,      "original_path",       Text,                       NotNull,  NoDefault,              {},                  NoExtra) \
    COL(fileName,          "file_name",           Text,                       NotNull,  NoDefault,              {},                  NoExtra) \
    COL(extension,         "extension",           Text,                       NotNull,  NoDefault,              {},                  NoExtra) \
    COL(type,              "type",                TextAs(StoredYardItemType), NotNull,  DefaultText("Movie"),   YardItemType::Movie, NoExtra) \
    COL(status,            "status",              TextAs(StoredYardStatus),   NotNull,  DefaultText("Pending"), YardStatus::Pending, NoExtra) \
    COL(newName,           "new_name",            Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(destinationPath,   "destination_path",    Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(fileHash,          "file_hash",           Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(fileSize,          "file_size",           Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(tmdbId,            "tmdb_id",             Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(tvdbId,            "tvdb_id",             Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(season,            "season",              Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(episode,           "episode",             Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(episodeEnd,        "episode_end",         Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(part,              "part",                Integer,                    Nullable, NoDefault,              {},                  NoExtra) \
    COL(episodeTitle,      "episode_title",       Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(overview,          "overview",            Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(candidatesJson,    "candidates_json",     Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(errorLog,          "error_log",           Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(matchDebugLog,     "match_debug_log",     Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(manualOverride,    "manual_override",     Boolean,                    NotNull,  DefaultBool(false),     false,               NoExtra) \
    COL(customNameApplied, "custom_name_applied", Boolean,                    NotNull,  DefaultBool(false),     false,               NoExtra) \
    COL(versionTag,        "version_tag",         Text,                       Nullable, NoDefault,              {},                  NoExtra) \
    COL(namePartsJson,     "name_parts_json",     Text,                       Nullable, NoDefault,              {},                  NoExtra)
// clang-format on

struct MediaItem {
    VLX_ROW_FIELDS(VLX_MEDIA_ITEMS_COLUMNS)
    // Set by the analysis (0 to 1) and read by pipelines; never stored, so a
    // row read back has none.
    std::optional<double> confidence;
};

struct MediaItemsCompanion {
    VLX_COMPANION_FIELDS(VLX_MEDIA_ITEMS_COLUMNS)
};

VLX_TABLE_CLASS(MediaItems, MediaItem, MediaItemsCompanion)

// Update by id when the item has one, otherwise a plain insert; the new id is
// written back into the item.
DbResult<SaveOutcome> saveMediaItem(DbSession& session, MediaItem& item);
DbResult<SaveOutcome> saveMediaItem(LibraryDatabase& database, MediaItem& item);

// The parts a proposed name was built from, as kept in `name_parts_json`.
struct MediaItemNameParts {
    std::optional<QString> title;
    std::optional<QString> year;
    std::optional<QString> edition;
    QString language = QStringLiteral("en");
    std::optional<QString> chosen;
    std::optional<QString> genre;
    std::optional<QString> releaseYear;
};

// The name parts of an item: nothing when the text is missing or is not a
// JSON object; members that are not texts, or are blank, are left out; the
// title and genre are trimmed; a missing language reads as "en".
std::optional<MediaItemNameParts> readNameParts(const std::optional<QString>& namePartsJson);
// The JSON object text, members in the order above, each only when known.
QString namePartsJson(const MediaItemNameParts& parts);

}  // namespace vlx
