#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Indexed files and named tags. Their rows come only from a restore of the
// library export and leave through the export; their values are carried as
// they are.
// clang-format off
#define VLX_INDEXED_FILES_COLUMNS(COL) \
    COL(id,           "id",            Integer,  NotNull,  AutoId,             0,                       NoExtra) \
    COL(filePath,     "file_path",     Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(fileName,     "file_name",     Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(extension,    "extension",     Text,     NotNull,  NoDefault,          {},                      NoExtra) \
    COL(fileSize,     "file_size",     Integer,  Nullable, NoDefault,          {},                      NoExtra) \
    COL(fileHash,     "file_hash",     Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(category,     "category",      Text,     NotNull,  DefaultText("other"), QStringLiteral("other"), NoExtra) \
    COL(tagsJson,     "tags_json",     Text,     NotNull,  DefaultText("[]"),  QStringLiteral("[]"),    NoExtra) \
    COL(rating,       "rating",        Integer,  Nullable, NoDefault,          {},                      NoExtra) \
    COL(notes,        "notes",         Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(metadataJson, "metadata_json", Text,     Nullable, NoDefault,          {},                      NoExtra) \
    COL(profileId,    "profile_id",    Integer,  Nullable, NoDefault,          {},                      NoExtra) \
    COL(indexedAt,    "indexed_at",    DateTime, Nullable, NoDefault,          {},                      NoExtra) \
    COL(modifiedAt,   "modified_at",   DateTime, Nullable, NoDefault,          {},                      NoExtra)

#define VLX_FILE_TAGS_COLUMNS(COL) \
    COL(id,       "id",       Integer, NotNull, AutoId,                   0,                        NoExtra) \
    COL(name,     "name",     Text,    NotNull, NoDefault,                {},                       NoExtra) \
    COL(category, "category", Text,    NotNull, DefaultText("custom"),    QStringLiteral("custom"), NoExtra) \
    COL(color,    "color",    Integer, NotNull, DefaultInt(kFileTagColor), kFileTagColor,            NoExtra)
// clang-format on

// The default colour of a tag as a 32-bit ARGB number: opaque blue grey, FF607D8B.
inline constexpr qint64 kFileTagColor = 4284513675;

struct IndexedFile {
    VLX_ROW_FIELDS(VLX_INDEXED_FILES_COLUMNS)
};
struct IndexedFilesCompanion {
    VLX_COMPANION_FIELDS(VLX_INDEXED_FILES_COLUMNS)
};
VLX_TABLE_CLASS(IndexedFiles, IndexedFile, IndexedFilesCompanion)

struct FileTag {
    VLX_ROW_FIELDS(VLX_FILE_TAGS_COLUMNS)
};
struct FileTagsCompanion {
    VLX_COMPANION_FIELDS(VLX_FILE_TAGS_COLUMNS)
};
VLX_TABLE_CLASS(FileTags, FileTag, FileTagsCompanion)

// Update by id, otherwise a plain insert; the new id is written back.
DbResult<SaveOutcome> saveIndexedFile(DbSession& session, IndexedFile& file);
DbResult<SaveOutcome> saveIndexedFile(LibraryDatabase& database, IndexedFile& file);
DbResult<std::vector<IndexedFile>> allIndexedFiles(DbSession& session);
// A plain insert of the tag with its own id when that is 1 or more, else with
// one from the database; the id of the row is written back.
DbResult<qint64> insertFileTag(DbSession& session, FileTag& tag);

// The objects of "indexedFiles" (no id) and "fileTags" (with the id) in the
// library export.
nlohmann::ordered_json indexedFileExportJson(const IndexedFile& file);
nlohmann::ordered_json fileTagExportJson(const FileTag& tag);
// A new indexed file (id 0): missing texts read as empty, a missing category
// as "other", missing tags as "[]", and a time that does not parse as none.
// Fails with a sentence when a member is of the wrong kind.
Result<IndexedFile> indexedFileFromExportJson(const nlohmann::ordered_json& json);
// A tag of a restore. It keeps its "id" when that is a whole number of 1 or
// more that no earlier tag of the document (`idsSeen`, which this adds to)
// carried; otherwise its id is left to the database. A missing name reads as
// empty, category as "custom" and colour as the default colour.
Result<FileTag> fileTagFromExportJson(const nlohmann::ordered_json& json, QSet<qint64>& idsSeen);

}  // namespace vlx
