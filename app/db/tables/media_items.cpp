/*
 * Defines the media_items table, saves its rows and converts the name parts between struct and
 * JSON text. Reader and writer walk the same two tables of key and member pointer, so a key has
 * one spelling for both. The language is handled apart, being a plain text with a default where
 * the other parts are optional.
 */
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
// Entry order is output order, and the split into two tables lets the writer put the language
// between them. A new optional part needs only an entry here or below to be read and written.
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

// A member counts only as a text that is not blank: a blank title would name a film with
// nothing before its extension.
std::optional<QString> namePart(const nlohmann::ordered_json& object, const char* key) {
    auto text = jsonTextMember(object, key);
    // Trimming serves only the test; the text is returned as it was. A year of " 1995 " keeps its
    // spaces, while "  " counts as missing.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> trimmedNamePart(const nlohmann::ordered_json& object, const char* key) {
    auto text = namePart(object, key);
    // The blank check has already passed, so the trimmed text is never empty.
    if (text) text = text->trimmed();
    return text;
}

}  // namespace

std::optional<MediaItemNameParts> readNameParts(const std::optional<QString>& namePartsJson) {
    if (!namePartsJson) return std::nullopt;
    // The last argument turns off exceptions: malformed text gives a discarded value, caught by
    // the next line.
    const auto parsed = nlohmann::ordered_json::parse(namePartsJson->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    MediaItemNameParts parts;
    for (const auto& [key, member] : kNamePartsBefore) parts.*member = namePart(parsed, key);
    for (const auto& [key, member] : kNamePartsAfter) parts.*member = namePart(parsed, key);
    // Has to follow the loops, which have just stored the title and genre untrimmed: " Heat "
    // becomes "Heat" here.
    parts.title = trimmedNamePart(parsed, "title");
    parts.genre = trimmedNamePart(parsed, "genre");
    // Assigned only when usable, so a missing or blank language keeps the struct's "en".
    if (auto language = namePart(parsed, "language")) parts.language = *language;
    return parts;
}

QString namePartsJson(const MediaItemNameParts& parts) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, member] : kNamePartsBefore) {
        // Unset parts get no key instead of a null. Title "Heat" and year "1995" alone give
        // {"title":"Heat","year":"1995","language":"en"}.
        if (parts.*member) object[key] = (parts.*member)->toStdString();
    }
    object["language"] = parts.language.toStdString();
    for (const auto& [key, member] : kNamePartsAfter) {
        if (parts.*member) object[key] = (parts.*member)->toStdString();
    }
    return QString::fromStdString(object.dump());
}

}  // namespace vlx
