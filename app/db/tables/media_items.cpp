#include "app/db/tables/media_items.h"

#include "app/core/json_text.h"
#include "app/db/library_database.h"

#include <nlohmann/json.hpp>

namespace vlx {

using namespace vlx::col;

const TableDef& MediaItems::definition() {
    static const TableDef table("media_items", "MediaItemsCompanion", {VLX_COLUMN_DEFS(VLX_MEDIA_ITEMS_COLUMNS)},
                                InsertMode::Plain, {},
                                {
                                    {1, "idx_media_items_original_path", "original_path"},
                                    {2, "idx_media_items_status", "status"},
                                    {3, "idx_media_items_type", "type"},
                                    {4, "idx_media_items_file_hash", "file_hash"},
                                });
    return table;
}

VLX_TABLE_AS_COMPANION(MediaItems, VLX_MEDIA_ITEMS_COLUMNS)
VLX_TABLE_CODEC(MediaItems, VLX_MEDIA_ITEMS_COLUMNS)

DbResult<SaveOutcome> saveMediaItem(DbSession& session, MediaItem& item) {
    return saveRow(session, MediaItems::definition(), MediaItems::cells(MediaItems::asCompanion(item)), item.id);
}

DbResult<SaveOutcome> saveMediaItem(LibraryDatabase& database, MediaItem& item) {
    return saveOnWorker(database, item,
                        [](DbSession& session, MediaItem& copy) { return saveMediaItem(session, copy); });
}

namespace {

using NamePartMember = std::optional<QString> MediaItemNameParts::*;
constexpr std::pair<const char*, NamePartMember> kNamePartsBefore[] = {
    {"title", &MediaItemNameParts::title},
    {"year", &MediaItemNameParts::year},
    {"edition", &MediaItemNameParts::edition},
};
constexpr std::pair<const char*, NamePartMember> kNamePartsAfter[] = {
    {"chosen", &MediaItemNameParts::chosen},
    {"genre", &MediaItemNameParts::genre},
    {"releaseYear", &MediaItemNameParts::releaseYear},
};

}  // namespace

std::optional<MediaItemNameParts> readNameParts(const std::optional<QString>& namePartsJson) {
    if (!namePartsJson) return std::nullopt;
    const auto parsed = nlohmann::ordered_json::parse(namePartsJson->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    MediaItemNameParts parts;
    for (const auto& [key, member] : kNamePartsBefore) parts.*member = jsonTextMember(parsed, key);
    for (const auto& [key, member] : kNamePartsAfter) parts.*member = jsonTextMember(parsed, key);
    if (auto language = jsonTextMember(parsed, "language")) parts.language = *language;
    return parts;
}

QString namePartsJson(const MediaItemNameParts& parts) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, member] : kNamePartsBefore) {
        if (parts.*member) object[key] = (parts.*member)->toStdString();
    }
    object["language"] = parts.language.toStdString();
    for (const auto& [key, member] : kNamePartsAfter) {
        if (parts.*member) object[key] = (parts.*member)->toStdString();
    }
    return QString::fromStdString(object.dump());
}

}  // namespace vlx
